// command_table.cpp -- the command words in the order they are matched
#include "script/command_table.h"

#include <unordered_map>

namespace vizido {
namespace {

using F = CommandFamily;

// Sprite default x positions for sp, spl, spr and the def_sp_* family.
enum SpritePosition : int32_t { kLeft = 0, kCentre = 1, kRight = 2, kLeft3 = 3, kRight3 = 4 };
// Sound channels by role.
enum Channel : int32_t {
  kBgmChannel = 0,
  kFirstChannel = 1,
  kEffect = 2,
  kEffect2 = 3,
  kVoice = 4,
  kBgmLike = 5,
  kExtra = 6
};

constexpr CommandRow kTable[] = {
    {"msg", F::Message, 0, 0, {}, false, 2, true},
    {"minigame", F::Ignored, 0, 0, {}, false, 0, false},
    {"msg2", F::Message2, 0, 0, {}, false, 1, false},
    {"set_read_mode", F::SetReadMode, 0, 0, {}, false, 1, false},
    {"bg", F::Background, 0, 0, {}, false, 2, true},
    {"bg1", F::BackgroundLayer, 1, 0, "FADE_NONE", true, 1, true},
    {"bg1_fi", F::BackgroundLayer, 1, 0, "FADE_IN", true, 1, true},
    {"bg1_cf", F::BackgroundLayer, 1, 0, "FADE_CROSS", true, 1, true},
    {"bg1_mi", F::BackgroundLayer, 1, 0, "MOSAIC_IN", true, 1, true},
    {"bg1_", F::BackgroundLayer, 1, 0, "FADE_SET", false, 1, true},
    {"bg2", F::BackgroundLayer, 2, 0, "FADE_NONE", true, 2, true},
    {"bg2_fi", F::BackgroundLayer, 2, 0, "FADE_IN", true, 2, true},
    {"bg3", F::BackgroundLayer, 3, 0, "FADE_NONE", true, 3, true},
    {"bg3_fi", F::BackgroundLayer, 3, 0, "FADE_IN", true, 3, true},
    {"bg4_fi", F::BackgroundLayer, 4, 0, "FADE_IN", true, 4, true},
    {"ev", F::Event, 0, 0, {}, false, 2, true},
    {"ev1", F::Event, 0, 0, "FADE_NONE", true, 1, true},
    {"ev1_fi", F::Event, 0, 0, "FADE_IN", true, 1, true},
    {"ev1_cf", F::Event, 0, 0, "FADE_CROSS", true, 1, true},
    {"ev1_", F::Event, 0, 0, "FADE_SET", false, 1, true},
    {"exchg", F::Exchange, 0, 0, {}, false, 2, false},
    {"sp", F::Sprite, kCentre, 0, {}, false, 3, true},
    {"spl", F::Sprite, kLeft, 0, {}, false, 3, true},
    {"spr", F::Sprite, kRight, 0, {}, false, 3, true},
    {"sp_loop", F::SpriteLoop, 0, 0, {}, false, 3, false},
    {"sp_wait", F::SpriteWait, 0, 0, {}, true, 1, true},
    {"set_hsv", F::SetHsv, 0, 0, {}, false, 3, false},
    {"set_rgb2", F::SetRgb, 0, 0, {}, false, 3, false},
    {"set_rgb_ex1", F::SetRgb, 1, 0, {}, false, 3, false},
    {"set_rgb_ex2", F::SetRgb, 2, 0, {}, false, 3, false},
    {"set_rgb_ex3", F::SetRgb, 3, 0, {}, false, 3, false},
    {"spx_", F::FreeSprite, 0, 0, {}, false, 5, true},
    {"sp4_", F::NumberedSprite, 4, 0, "FADE_SET", false, 1, true},
    {"sp1", F::NumberedSprite, 1, 0, "FADE_NONE", true, 1, true},
    {"sp1_fi", F::NumberedSprite, 1, 0, "FADE_IN", true, 1, true},
    {"sp1_cf", F::NumberedSprite, 1, 0, "FADE_CROSS", true, 1, true},
    {"sp1_", F::NumberedSprite, 1, 0, "FADE_SET", false, 1, true},
    {"sp2", F::NumberedSprite, 2, 0, "FADE_NONE", true, 2, true},
    {"sp2_fi", F::NumberedSprite, 2, 0, "FADE_IN", true, 2, true},
    {"sp2_cf", F::NumberedSprite, 2, 0, "FADE_CROSS", true, 2, true},
    {"sp2_", F::NumberedSprite, 2, 0, "FADE_SET", false, 2, true},
    {"sp3", F::NumberedSprite, 3, 0, "FADE_NONE", false, 3, true},
    {"sp3_cf", F::NumberedSprite, 3, 0, "FADE_CROSS", true, 3, true},
    {"sp3_", F::NumberedSprite, 3, 0, "FADE_SET", false, 3, true},
    // Fades: a = 1 for sprite targets, 0 for the screen; b = 2 for fo2 and fi2.
    {"sp_fade", F::Fade, 1, 0, {}, false, 1, true},
    {"sp_fade_out", F::Fade, 1, 0, "FADE_OUT", true, 1, true},
    {"sp_fade_in", F::Fade, 1, 0, "FADE_IN", false, 1, true},
    {"sp_fo", F::Fade, 1, 0, "FADE_OUT", true, 1, true},
    {"fade", F::Fade, 0, 0, {}, false, 1, true},
    {"fade_out", F::Fade, 0, 0, "FADE_OUT", true, 1, true},
    {"fade_in", F::Fade, 0, 0, "FADE_IN", false, 1, true},
    {"fo", F::Fade, 0, 0, "FADE_OUT", true, 1, true},
    {"fo2", F::Fade, 0, 2, "FADE_OUT", true, 1, true},
    {"fi", F::Fade, 0, 0, "FADE_IN", false, 1, true},
    {"fi2", F::Fade, 0, 2, "FADE_IN", false, 1, true},
    {"mono", F::Mono, 0, 0, {}, true, 2, false},
    {"mosaic", F::Mosaic, 0, 0, {}, true, 2, true},
    {"posi", F::Position, 0, 0, {}, false, 3, false},
    {"mask", F::Mask, 0, 0, {}, false, 2, false},
    // Moves: a selects the variant.
    {"move_yposi", F::Move, 0, 0, {}, true, 3, true},
    {"move_xyposi", F::Move, 1, 0, {}, true, 4, true},
    {"move_xyset", F::Move, 2, 0, {}, false, 6, false},
    {"move_xywait", F::Move, 3, 0, {}, true, 1, true},
    {"set_all_fade", F::SetFade, 0, 0, {}, false, 1, false},
    {"set_fade", F::SetFade, 1, 0, {}, false, 2, false},
    {"set_alpha", F::SetAlpha, 0, 0, {}, false, 2, true},
    {"set_alpha2", F::SetAlpha, 1, 0, {}, true, 3, true},
    {"scroll", F::Scroll, 0, 0, {}, true, 2, true},
    {"shake", F::Shake, 0, 0, {}, true, 1, true},
    {"shake2", F::Shake, 2, 0, {}, true, 4, true},
    {"shake3", F::Shake, 3, 0, {}, true, 4, true},
    {"fade_all_out", F::FadeAll, 0, 0, {}, true, 0, true},
    {"fade_all_in", F::FadeAll, 1, 0, {}, true, 0, true},
    {"fade_all_white_out", F::FadeAll, 2, 0, {}, true, 0, true},
    {"fade_all_white_in", F::FadeAll, 3, 0, {}, true, 0, true},
    {"flash", F::Flash, 0, 0, {}, false, 3, true},
    {"flash1", F::Flash, 1, 0, {}, false, 1, true},
    {"flash2", F::Flash, 2, 0, {}, false, 3, true},
    {"flash3", F::Flash, 3, 0, {}, false, 5, true},
    {"zoom", F::Zoom, 0, 0, {}, true, 1, true},
    {"zoom2", F::Zoom, 2, 0, {}, true, 4, true},
    // Music: a = variant.
    {"bgm", F::Bgm, 3, 0, {}, false, 4, false},
    {"bgm1", F::Bgm, 1, 0, "LOOP", false, 4, false},
    {"bgm2", F::Bgm, 1, 0, "LOOP_NONE", false, 4, false},
    {"bgm_stop", F::Bgm, 0, 0, "LOOP_NONE", false, 4, false},
    {"bgm_fo", F::Bgm, 0, 0, "FADE_OUT", false, 4, false},
    {"bgm1_ex", F::Bgm, 2, 0, "LOOP", false, 4, false},
    {"bgm2_ex", F::Bgm, 2, 0, "LOOP_NONE", false, 4, false},
    // Effects: a = channel, b = 1 for the stop and fade rows, 2 for se3 (which then waits).
    {"se", F::SoundEffect, kEffect, 0, {}, false, 2, true},
    {"se1", F::SoundEffect, kEffect, 0, "LOOP", false, 2, true},
    {"se2", F::SoundEffect, kEffect, 0, "LOOP_NONE", false, 2, true},
    {"se3", F::SoundEffect, kEffect, 2, "LOOP_NONE", false, 2, true},
    {"se_bgm1", F::SoundEffect, kBgmLike, 0, "LOOP", false, 2, true},
    {"se_bgm2", F::SoundEffect, kBgmLike, 0, "LOOP_NONE", false, 2, true},
    {"sex", F::SoundEffect, kExtra, 0, "LOOP", false, 2, true},
    {"se_stop", F::SoundEffect, kEffect, 1, "LOOP_NONE", false, 2, true},
    {"se_fo", F::SoundEffect, kEffect, 1, "FADE_OUT", false, 2, true},
    {"se_wait", F::WaitChannel, kEffect, 0, {}, false, 0, true},
    {"vo_wait", F::WaitChannel, kVoice, 0, {}, false, 0, true},
    {"bgm_wait", F::WaitChannel, kBgmChannel, 0, {}, false, 0, true},
    // Voices: a = 0 vo, 1 vox, 2 pan, 3 vol, 4 vor, 5 vo2.
    {"vo", F::Voice, 0, 0, {}, false, 1, true},
    {"vox", F::Voice, 1, 0, {}, false, 1, true},
    {"pan", F::Voice, 2, 0, {}, false, 1, true},
    {"vol", F::Voice, 3, 0, {}, false, 1, true},
    {"vor", F::Voice, 4, 0, {}, false, 1, true},
    {"vo2", F::Voice, 5, 0, {}, false, 1, true},
    {"set_pan", F::SetPan, 0, 0, {}, false, 1, false},
    {"vo_sel", F::VoiceSelect, 0, 0, {}, false, 1, false},
    {"window", F::Window, 0, 0, {}, false, 12, false},
    {"ret", F::Ret, 1, 1, {}, false, 0, true},
    {"ret_noskip", F::Ret, 1, 0, {}, false, 0, true},
    {"key", F::Ret, 0, 1, {}, false, 0, true},
    // Choice definitions: a selects the command.
    {"window_sel", F::ChoiceDefinition, 0, 0, {}, false, 14, false},
    {"def_sel", F::ChoiceDefinition, 1, 0, {}, false, 1, false},
    {"def_selmes", F::ChoiceDefinition, 2, 0, {}, false, 1, false},
    {"def_selmes2", F::ChoiceDefinition, 3, 0, {}, false, 1, false},
    {"select", F::Select, 1, 0, {}, false, 1, true},
    {"select2", F::Select, 0, 0, {}, false, 1, true},
    {"movie", F::Movie, 0, 0, {}, false, 1, true},
    {"midi", F::Midi, 0, 0, {}, false, 1, false},
    {"change", F::Change, 1, 0, {}, false, 1, false},
    {"change_kaisou", F::Change, 0, 0, {}, false, 1, false},
    {"rotate", F::Rotate, 0, 0, {}, true, 3, true},
    {"name_check", F::NameCheck, 0, 0, {}, false, 0, false},
    // Waits: a = 1 when a click may cut it short.
    {"wait", F::Wait, 1, 0, {}, false, 1, true},
    {"sleep", F::Wait, 0, 0, {}, false, 1, true},
    {"title", F::Title, 0, 0, {}, false, 0, false},
    {"window_off", F::WindowOnOff, 0, 0, {}, false, 0, false},
    {"window_on", F::WindowOnOff, 1, 0, {}, false, 0, false},
    {"flag_update", F::FlagUpdate, 0, 0, {}, false, 0, false},
    {"auto_ret_on", F::AutoRet, 0, 0, {}, false, 0, false},
    {"auto_ret_off", F::AutoRet, 1, 0, {}, false, 0, false},
    {"select_center_on", F::SelectCenter, 1, 0, {}, false, 0, false},
    {"select_center_off", F::SelectCenter, 0, 0, {}, false, 0, false},
    {"moji", F::Moji, 0, 0, {}, false, 1, false},
    {"define", F::Define, 0, 0, {}, false, 2, false},
    {"def_cg", F::Define, 1, 0, {}, false, 2, false},
    {"cls", F::Cls, 0, 0, {}, false, 0, false},
    {"kaisou_end", F::KaisouEnd, 0, 0, {}, false, 0, false},
    {"menu", F::Menu, 0, 0, {}, false, 0, true},
    {"map", F::Ignored, 0, 0, {}, false, 0, false},
    {"ending", F::Ignored, 0, 0, {}, false, 1, false},
    {"\\n", F::Ignored, 0, 0, {}, false, 0, false},
    {"\\i", F::Ignored, 0, 0, {}, false, 0, false},
    {"\\k", F::Ignored, 0, 0, {}, false, 0, false},
    {"load", F::SaveLoad, 1, 0, {}, false, 0, true},
    {"save", F::SaveLoad, 0, 0, {}, false, 0, true},
    {"@", F::Label, 0, 0, {}, false, 0, false},  // any word beginning with "@"
    {"goto", F::Goto, 0, 0, {}, false, 1, false},
    {"def_indent", F::DefineText, 0, 0, {}, false, 1, false},
    {"def_kinsoku", F::DefineText, 1, 0, {}, false, 1, false},
    {"def_sp_left", F::DefineSpritePosition, kLeft, 0, {}, false, 1, false},
    {"def_sp_center", F::DefineSpritePosition, kCentre, 0, {}, false, 1, false},
    {"def_sp_right", F::DefineSpritePosition, kRight, 0, {}, false, 1, false},
    {"def_sp_left3", F::DefineSpritePosition, kLeft3, 0, {}, false, 1, false},
    {"def_sp_right3", F::DefineSpritePosition, kRight3, 0, {}, false, 1, false},
    {"set_ff", F::Ignored, 0, 0, {}, false, 1, false},
    {"random", F::Random, 0, 0, {}, false, 1, false},
    {"effect", F::Effect, 0, 0, "FADE_IN", false, 4, true},
    {"ef2", F::Effect, 1, 255, "FADE_IN", true, 2, true},
    // Background effect: a = the value for the fixed rows, b = 1 when it is read.
    {"bg_effect_on", F::BackgroundEffect, 1, 0, {}, false, 0, false},
    {"bg_effect_off", F::BackgroundEffect, 0, 0, {}, false, 0, false},
    {"bg_effect", F::BackgroundEffect, 0, 1, {}, false, 1, false},
    {"date_disp", F::DateDisplay, 1, 0, {}, true, 3, true},
    {"date_disp2", F::DateDisplay, 0, 0, {}, true, 3, false},
    {"trans_sp4", F::Sprite4Transition, 0, 0, {}, false, 0, false},
    {"fade_sp4", F::Sprite4Transition, 1, 0, {}, true, 0, true},
    {"blue_sky", F::BlueSky, 0, 0, {}, false, 0, true},
    {"param_calc", F::ParamCalc, 0, 0, {}, false, 0, false},
    {"break", F::Break, 0, 0, {}, false, 0, false},
    {"macro", F::Ignored, 0, 0, {}, false, 1, false},
    {"koukando_disp", F::Koukando, 0, 0, {}, false, 1, false},
    {"novel_on", F::Novel, 1, 0, {}, false, 0, false},
    {"novel_off", F::Novel, 0, 0, {}, false, 0, false},
    {"set_effect", F::SetEffect, 0, 0, {}, false, 2, false},
};

// Families the interpreter does not run itself, and who builds them.
struct Owner {
  CommandFamily family;
  std::string_view owner;
};
constexpr Owner kPendingOwners[] = {
    {F::ChoiceDefinition, "choices"}, {F::Select, "choices"},         {F::Movie, "movie and MIDI"},
    {F::Midi, "movie and MIDI"},      {F::SelectCenter, "choices"},   {F::Menu, "title menu"},
    {F::SaveLoad, "save slots"},      {F::DateDisplay, "title menu"}, {F::BlueSky, "title menu"},
    {F::Koukando, "title menu"},
};

// Families built by the scene modules, which bind them on the engine.
constexpr Owner kSceneModules[] = {
    {F::Bgm, "sound"},
    {F::SoundEffect, "sound"},
    {F::WaitChannel, "sound"},
    {F::Voice, "sound"},
    {F::SetPan, "sound"},
    {F::VoiceSelect, "sound"},
    {F::Message, "message"},
    {F::Message2, "message"},
    {F::Window, "message"},
    {F::Ret, "message"},
    {F::AutoRet, "message"},
    {F::WindowOnOff, "message"},
    {F::Cls, "message"},
    {F::Moji, "message"},
    {F::DefineText, "message"},
    {F::Novel, "message"},
    {F::NameCheck, "message"},
    {F::Background, "stage"},
    {F::BackgroundLayer, "stage"},
    {F::Event, "stage"},
    {F::Exchange, "stage"},
    {F::Sprite, "stage"},
    {F::SpriteLoop, "stage"},
    {F::SpriteWait, "stage"},
    {F::SetHsv, "stage"},
    {F::SetRgb, "stage"},
    {F::FreeSprite, "stage"},
    {F::NumberedSprite, "stage"},
    {F::Fade, "stage"},
    {F::Mono, "stage"},
    {F::Mosaic, "stage"},
    {F::Position, "stage"},
    {F::Mask, "stage"},
    {F::Move, "stage"},
    {F::SetFade, "stage"},
    {F::SetAlpha, "stage"},
    {F::Scroll, "stage"},
    {F::Shake, "stage"},
    {F::FadeAll, "stage"},
    {F::Flash, "stage"},
    {F::Zoom, "stage"},
    {F::Rotate, "stage"},
    {F::Wait, "stage"},
    {F::Effect, "stage"},
    {F::BackgroundEffect, "stage"},
    {F::DefineSpritePosition, "stage"},
    {F::Sprite4Transition, "stage"},
    {F::SetEffect, "stage"},
};

}  // namespace

std::span<const CommandRow> CommandTable() { return kTable; }

const CommandRow* FindCommand(std::string_view word) {
  // Words are unique, so an index finds the same row the table walk would.
  static const std::unordered_map<std::string_view, const CommandRow*> index = [] {
    std::unordered_map<std::string_view, const CommandRow*> map;
    for (const CommandRow& row : kTable) map.emplace(row.word, &row);
    return map;
  }();
  if (!word.empty() && word[0] == '@') return index.at("@");
  auto found = index.find(word);
  return found == index.end() ? nullptr : found->second;
}

std::string_view SceneModule(CommandFamily family) {
  for (const Owner& owner : kSceneModules)
    if (owner.family == family) return owner.owner;
  return {};
}

std::string_view PendingOwner(CommandFamily family) {
  for (const Owner& owner : kPendingOwners)
    if (owner.family == family) return owner.owner;
  return {};
}

}  // namespace vizido
