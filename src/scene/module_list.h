// module_list.h -- the scene modules of the player, one line each, in the order
// their hooks run (the stage is rebuilt before the sound and the window; a loaded
// backlog ring is checked before the window takes its page)
//
// Each line names a module whose file defines
// `std::unique_ptr<SceneModule> Make<Name>Module()`.
VIZIDO_SCENE_MODULE(Stage)
VIZIDO_SCENE_MODULE(Sound)
VIZIDO_SCENE_MODULE(Backlog)
VIZIDO_SCENE_MODULE(Message)
VIZIDO_SCENE_MODULE(Choice)
VIZIDO_SCENE_MODULE(Accepted)
VIZIDO_SCENE_MODULE(Save)
VIZIDO_SCENE_MODULE(SystemCommands)
