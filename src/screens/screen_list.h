// screen_list.h -- the system screens of the player that are modules, one line each,
// their hooks running after the scene modules' (scene/module_list.h) in this order
//
// Each line names a module whose file defines
// `std::unique_ptr<SceneModule> Make<Name>Module()`.
VIZIDO_SCREEN_MODULE(TitleMenu)
VIZIDO_SCREEN_MODULE(SaveLoad)
VIZIDO_SCREEN_MODULE(OptionScreen)
VIZIDO_SCREEN_MODULE(Media)
VIZIDO_SCREEN_MODULE(BacklogScreen)
