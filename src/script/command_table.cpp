// command_table.cpp -- the command words in the order they are matched
#include "script/command_table.h"

#include <unordered_map>

#include "audio/channel_roles.h"

namespace vizido {
namespace {

using F = CommandFamily;
using M = FixedMode;
using namespace channel;

// clang-format off
constexpr CommandRow kTable[] = {
    {.word = "msg", .family = F::Message, .args = "w", .waits = true},
    {.word = "minigame", .family = F::Ignored},
    {.word = "msg2", .family = F::Message2, .args = "w"},
    {.word = "set_read_mode", .family = F::SetReadMode, .args = "n"},
    {.word = "bg", .family = F::Background, .args = "pw", .waits = true},
    {.word = "bg1", .family = F::BackgroundLayer, .layer = 1, .mode = M::FadeNone, .undims = true, .args = "p", .waits = true},
    {.word = "bg1_fi", .family = F::BackgroundLayer, .layer = 1, .mode = M::FadeIn, .undims = true, .args = "p", .waits = true},
    {.word = "bg1_cf", .family = F::BackgroundLayer, .layer = 1, .mode = M::FadeCross, .undims = true, .args = "p", .waits = true},
    {.word = "bg1_mi", .family = F::BackgroundLayer, .layer = 1, .mode = M::MosaicIn, .undims = true, .args = "p", .waits = true},
    {.word = "bg1_", .family = F::BackgroundLayer, .layer = 1, .mode = M::FadeSet, .args = "p", .waits = true},
    {.word = "bg2", .family = F::BackgroundLayer, .layer = 2, .mode = M::FadeNone, .undims = true, .args = "pp", .waits = true},
    {.word = "bg2_fi", .family = F::BackgroundLayer, .layer = 2, .mode = M::FadeIn, .undims = true, .args = "pp", .waits = true},
    {.word = "bg3", .family = F::BackgroundLayer, .layer = 3, .mode = M::FadeNone, .undims = true, .args = "ppp", .waits = true},
    {.word = "bg3_fi", .family = F::BackgroundLayer, .layer = 3, .mode = M::FadeIn, .undims = true, .args = "ppp", .waits = true},
    {.word = "bg4_fi", .family = F::BackgroundLayer, .layer = 4, .mode = M::FadeIn, .undims = true, .args = "pppp", .waits = true},
    {.word = "ev", .family = F::Event, .args = "pw", .waits = true},
    {.word = "ev1", .family = F::Event, .mode = M::FadeNone, .undims = true, .args = "p", .waits = true},
    {.word = "ev1_fi", .family = F::Event, .mode = M::FadeIn, .undims = true, .args = "p", .waits = true},
    {.word = "ev1_cf", .family = F::Event, .mode = M::FadeCross, .undims = true, .args = "p", .waits = true},
    {.word = "ev1_", .family = F::Event, .mode = M::FadeSet, .args = "p", .waits = true},
    {.word = "exchg", .family = F::Exchange, .args = "nn"},
    {.word = "sp", .family = F::Sprite, .position = kCentre, .args = "npw", .waits = true},
    {.word = "spl", .family = F::Sprite, .position = kLeft, .args = "npw", .waits = true},
    {.word = "spr", .family = F::Sprite, .position = kRight, .args = "npw", .waits = true},
    {.word = "sp_loop", .family = F::SpriteLoop, .args = "nnw"},
    {.word = "sp_wait", .family = F::SpriteWait, .undims = true, .args = "n", .waits = true},
    {.word = "set_hsv", .family = F::SetHsv, .args = "nnn"},
    {.word = "set_rgb2", .family = F::SetRgb, .args = "nnn"},
    {.word = "set_rgb_ex1", .family = F::SetRgb, .variant = 1, .args = "nnn"},
    {.word = "set_rgb_ex2", .family = F::SetRgb, .variant = 2, .args = "nnn"},
    {.word = "set_rgb_ex3", .family = F::SetRgb, .variant = 3, .args = "nnn"},
    {.word = "spx_", .family = F::FreeSprite, .args = "pnwww", .waits = true},
    {.word = "sp4_", .family = F::NumberedSprite, .layer = 4, .mode = M::FadeSet, .args = "p", .waits = true},
    {.word = "sp1", .family = F::NumberedSprite, .layer = 1, .mode = M::FadeNone, .undims = true, .args = "p", .waits = true},
    {.word = "sp1_fi", .family = F::NumberedSprite, .layer = 1, .mode = M::FadeIn, .undims = true, .args = "p", .waits = true},
    {.word = "sp1_cf", .family = F::NumberedSprite, .layer = 1, .mode = M::FadeCross, .undims = true, .args = "p", .waits = true},
    {.word = "sp1_", .family = F::NumberedSprite, .layer = 1, .mode = M::FadeSet, .args = "p", .waits = true},
    {.word = "sp2", .family = F::NumberedSprite, .layer = 2, .mode = M::FadeNone, .undims = true, .args = "pp", .waits = true},
    {.word = "sp2_fi", .family = F::NumberedSprite, .layer = 2, .mode = M::FadeIn, .undims = true, .args = "pp", .waits = true},
    {.word = "sp2_cf", .family = F::NumberedSprite, .layer = 2, .mode = M::FadeCross, .undims = true, .args = "pp", .waits = true},
    {.word = "sp2_", .family = F::NumberedSprite, .layer = 2, .mode = M::FadeSet, .args = "pp", .waits = true},
    {.word = "sp3", .family = F::NumberedSprite, .layer = 3, .mode = M::FadeNone, .args = "ppp", .waits = true},
    {.word = "sp3_cf", .family = F::NumberedSprite, .layer = 3, .mode = M::FadeCross, .undims = true, .args = "ppp", .waits = true},
    {.word = "sp3_", .family = F::NumberedSprite, .layer = 3, .mode = M::FadeSet, .args = "ppp", .waits = true},
    // Fades: variant 1 for the sprites, 0 for the stage.
    {.word = "sp_fade", .family = F::Fade, .variant = 1, .args = "w", .waits = true},
    {.word = "sp_fade_out", .family = F::Fade, .variant = 1, .mode = M::FadeOut, .undims = true, .waits = true},
    {.word = "sp_fade_in", .family = F::Fade, .variant = 1, .mode = M::FadeIn, .waits = true},
    {.word = "sp_fo", .family = F::Fade, .variant = 1, .mode = M::FadeOut, .undims = true, .waits = true},
    {.word = "fade", .family = F::Fade, .args = "w", .waits = true},
    {.word = "fade_out", .family = F::Fade, .mode = M::FadeOut, .undims = true, .waits = true},
    {.word = "fade_in", .family = F::Fade, .mode = M::FadeIn, .waits = true},
    {.word = "fo", .family = F::Fade, .mode = M::FadeOut, .undims = true, .waits = true},
    {.word = "fo2", .family = F::Fade, .divisor = 2, .mode = M::FadeOut, .undims = true, .waits = true},
    {.word = "fi", .family = F::Fade, .mode = M::FadeIn, .waits = true},
    {.word = "fi2", .family = F::Fade, .divisor = 2, .mode = M::FadeIn, .waits = true},
    {.word = "mono", .family = F::Mono, .undims = true, .args = "nw"},
    {.word = "mosaic", .family = F::Mosaic, .undims = true, .args = "nw", .waits = true},
    {.word = "posi", .family = F::Position, .args = "nnn"},
    {.word = "mask", .family = F::Mask, .args = "nn"},
    // Moves: the variant selects the movement.
    {.word = "move_yposi", .family = F::Move, .undims = true, .args = "nnn", .waits = true},
    {.word = "move_xyposi", .family = F::Move, .variant = 1, .undims = true, .args = "nnnn", .waits = true},
    {.word = "move_xyset", .family = F::Move, .variant = 2, .args = "nnnnnn"},
    {.word = "move_xywait", .family = F::Move, .variant = 3, .undims = true, .args = "n", .waits = true},
    {.word = "set_all_fade", .family = F::SetFade, .args = "w"},
    {.word = "set_fade", .family = F::SetFade, .variant = 1, .args = "nn"},
    {.word = "set_alpha", .family = F::SetAlpha, .args = "nn", .waits = true},
    {.word = "set_alpha2", .family = F::SetAlpha, .variant = 1, .undims = true, .args = "nnn", .waits = true},
    {.word = "scroll", .family = F::Scroll, .undims = true, .args = "nw", .waits = true},
    {.word = "shake", .family = F::Shake, .undims = true, .args = "w", .waits = true},
    {.word = "shake2", .family = F::Shake, .variant = 2, .undims = true, .args = "nnnn", .waits = true},
    {.word = "shake3", .family = F::Shake, .variant = 3, .undims = true, .args = "nnnn", .waits = true},
    {.word = "fade_all_out", .family = F::FadeAll, .undims = true, .waits = true},
    {.word = "fade_all_in", .family = F::FadeAll, .variant = 1, .undims = true, .waits = true},
    {.word = "fade_all_white_out", .family = F::FadeAll, .variant = 2, .undims = true, .waits = true},
    {.word = "fade_all_white_in", .family = F::FadeAll, .variant = 3, .undims = true, .waits = true},
    {.word = "flash", .family = F::Flash, .args = "nnn", .waits = true},
    {.word = "flash1", .family = F::Flash, .variant = 1, .args = "w", .waits = true},
    {.word = "flash2", .family = F::Flash, .variant = 2, .args = "www", .waits = true},
    {.word = "flash3", .family = F::Flash, .variant = 3, .args = "wwwww", .waits = true},
    {.word = "zoom", .family = F::Zoom, .undims = true, .args = "w", .waits = true},
    {.word = "zoom2", .family = F::Zoom, .variant = 2, .undims = true, .args = "nwwn", .waits = true},
    // Music: the variant says which words follow (name, loop word, start).
    {.word = "bgm", .family = F::Bgm, .variant = 3, .args = "sww"},
    {.word = "bgm1", .family = F::Bgm, .variant = 1, .mode = M::Loop, .args = "s"},
    {.word = "bgm2", .family = F::Bgm, .variant = 1, .mode = M::LoopNone, .args = "s"},
    {.word = "bgm_stop", .family = F::Bgm, .mode = M::LoopNone},
    {.word = "bgm_fo", .family = F::Bgm, .mode = M::FadeOut},
    {.word = "bgm1_ex", .family = F::Bgm, .variant = 2, .mode = M::Loop, .args = "sw"},
    {.word = "bgm2_ex", .family = F::Bgm, .variant = 2, .mode = M::LoopNone, .args = "sw"},
    // Effects: variant 1 for the stop and fade rows, 2 for se3 (which then waits).
    {.word = "se", .family = F::SoundEffect, .channel = kEffect, .args = "sw", .waits = true},
    {.word = "se1", .family = F::SoundEffect, .channel = kEffect, .mode = M::Loop, .args = "s", .waits = true},
    {.word = "se2", .family = F::SoundEffect, .channel = kEffect, .mode = M::LoopNone, .args = "s", .waits = true},
    {.word = "se3", .family = F::SoundEffect, .variant = 2, .channel = kEffect, .mode = M::LoopNone, .args = "s", .waits = true},
    {.word = "se_bgm1", .family = F::SoundEffect, .channel = kAmbience, .mode = M::Loop, .args = "s", .waits = true},
    {.word = "se_bgm2", .family = F::SoundEffect, .channel = kAmbience, .mode = M::LoopNone, .args = "s", .waits = true},
    {.word = "sex", .family = F::SoundEffect, .channel = kExtraEffect, .mode = M::Loop, .args = "s", .waits = true},
    {.word = "se_stop", .family = F::SoundEffect, .variant = 1, .channel = kEffect, .mode = M::LoopNone, .waits = true},
    {.word = "se_fo", .family = F::SoundEffect, .variant = 1, .channel = kEffect, .mode = M::FadeOut, .waits = true},
    {.word = "se_wait", .family = F::WaitChannel, .channel = kEffect, .waits = true},
    {.word = "vo_wait", .family = F::WaitChannel, .channel = kVoice, .waits = true},
    {.word = "bgm_wait", .family = F::WaitChannel, .channel = kMusic, .waits = true},
    // Voices: variant 0 vo, 1 vox, 2 pan, 3 vol, 4 vor, 5 vo2.
    {.word = "vo", .family = F::Voice, .args = "s", .waits = true},
    {.word = "vox", .family = F::Voice, .variant = 1, .args = "s", .waits = true},
    {.word = "pan", .family = F::Voice, .variant = 2, .args = "n", .waits = true},
    {.word = "vol", .family = F::Voice, .variant = 3, .args = "s", .waits = true},
    {.word = "vor", .family = F::Voice, .variant = 4, .args = "s", .waits = true},
    {.word = "vo2", .family = F::Voice, .variant = 5, .args = "s", .waits = true},
    {.word = "set_pan", .family = F::SetPan, .args = "n"},
    {.word = "vo_sel", .family = F::VoiceSelect, .args = "w"},
    {.word = "window", .family = F::Window, .args = "nnnnnnnnnonn"},
    {.word = "ret", .family = F::Ret, .variant = 1, .waits = true},
    {.word = "ret_noskip", .family = F::Ret, .variant = 2, .waits = true},
    {.word = "key", .family = F::Ret, .waits = true},
    // Choice definitions: the variant selects the command.
    {.word = "window_sel", .family = F::ChoiceDefinition, .args = "nnnnnnnnnnnonn"},
    {.word = "def_sel", .family = F::ChoiceDefinition, .variant = 1, .args = "w"},
    {.word = "def_selmes", .family = F::ChoiceDefinition, .variant = 2, .args = "w"},
    {.word = "def_selmes2", .family = F::ChoiceDefinition, .variant = 3, .args = "w"},
    {.word = "select", .family = F::Select, .variant = 1, .args = "n", .waits = true},
    {.word = "select2", .family = F::Select, .args = "n", .waits = true},
    {.word = "movie", .family = F::Movie, .args = "m", .waits = true},
    {.word = "midi", .family = F::Midi, .args = "i"},
    {.word = "change", .family = F::Change, .variant = 1, .args = "c"},
    {.word = "change_kaisou", .family = F::Change, .args = "c"},
    {.word = "rotate", .family = F::Rotate, .undims = true, .args = "nnw", .waits = true},
    {.word = "name_check", .family = F::NameCheck},
    // Waits: variant 1 when a click may cut it short.
    {.word = "wait", .family = F::Wait, .variant = 1, .args = "w", .waits = true},
    {.word = "sleep", .family = F::Wait, .args = "w", .waits = true},
    {.word = "title", .family = F::Title},
    {.word = "window_off", .family = F::WindowOnOff},
    {.word = "window_on", .family = F::WindowOnOff, .variant = 1},
    {.word = "flag_update", .family = F::FlagUpdate},
    {.word = "auto_ret_on", .family = F::AutoRet},
    {.word = "auto_ret_off", .family = F::AutoRet, .variant = 1},
    {.word = "select_center_on", .family = F::SelectCenter, .variant = 1},
    {.word = "select_center_off", .family = F::SelectCenter},
    {.word = "moji", .family = F::TextSize, .args = "n"},
    {.word = "define", .family = F::Define, .args = "ww"},
    {.word = "def_cg", .family = F::Define, .variant = 1, .args = "ww"},
    {.word = "cls", .family = F::Cls},
    {.word = "kaisou_end", .family = F::RecollectionEnd},
    {.word = "menu", .family = F::Menu, .waits = true},
    {.word = "map", .family = F::Ignored},
    {.word = "ending", .family = F::Ignored, .args = "w"},
    {.word = "\\n", .family = F::Ignored},
    {.word = "\\i", .family = F::Ignored},
    {.word = "\\k", .family = F::Ignored},
    {.word = "load", .family = F::SaveLoad, .variant = 1, .waits = true},
    {.word = "save", .family = F::SaveLoad, .waits = true},
    {.word = "@", .family = F::Label},  // any word beginning with "@"
    {.word = "goto", .family = F::Goto, .args = "l"},
    {.word = "def_indent", .family = F::DefineText, .args = "w"},
    {.word = "def_kinsoku", .family = F::DefineText, .variant = 1, .args = "w"},
    {.word = "def_sp_left", .family = F::DefineSpritePosition, .position = kLeft, .args = "n"},
    {.word = "def_sp_center", .family = F::DefineSpritePosition, .position = kCentre, .args = "n"},
    {.word = "def_sp_right", .family = F::DefineSpritePosition, .position = kRight, .args = "n"},
    {.word = "def_sp_left3", .family = F::DefineSpritePosition, .position = kLeft3, .args = "n"},
    {.word = "def_sp_right3", .family = F::DefineSpritePosition, .position = kRight3, .args = "n"},
    {.word = "set_ff", .family = F::Ignored, .args = "w"},
    {.word = "random", .family = F::Random, .args = "n"},
    {.word = "effect", .family = F::Effect, .mode = M::FadeIn, .args = "wwpp", .waits = true},
    {.word = "ef2", .family = F::Effect, .variant = 1, .mode = M::FadeIn, .undims = true, .args = "pp", .waits = true},
    // Background effect: variant 0 off, 1 on, 2 the value is read.
    {.word = "bg_effect_on", .family = F::BackgroundEffect, .variant = 1},
    {.word = "bg_effect_off", .family = F::BackgroundEffect},
    {.word = "bg_effect", .family = F::BackgroundEffect, .variant = 2, .args = "n"},
    {.word = "date_disp", .family = F::DateDisplay, .variant = 1, .undims = true, .args = "nnw", .waits = true},
    {.word = "date_disp2", .family = F::DateDisplay, .undims = true, .args = "nnw"},
    {.word = "trans_sp4", .family = F::Sprite4Transition},
    {.word = "fade_sp4", .family = F::Sprite4Transition, .variant = 1, .undims = true, .waits = true},
    {.word = "blue_sky", .family = F::BlueSky, .waits = true},
    {.word = "param_calc", .family = F::ParamCalc},
    {.word = "break", .family = F::Break},
    {.word = "macro", .family = F::Ignored, .args = "w"},
    {.word = "koukando_disp", .family = F::AffectionDisplay, .args = "n"},
    {.word = "novel_on", .family = F::Novel, .variant = 1},
    {.word = "novel_off", .family = F::Novel},
    {.word = "set_effect", .family = F::SetEffect, .args = "nn"},
};

// clang-format on

constexpr std::string_view kModeWords[] = {
    "",         "FADE_NONE", "FADE_IN", "FADE_CROSS", "FADE_SET",
    "FADE_OUT", "MOSAIC_IN", "LOOP",    "LOOP_NONE",
};
static_assert(std::size(kModeWords) == static_cast<size_t>(FixedMode::LoopNone) + 1);

}  // namespace

std::string_view ModeWord(FixedMode mode) { return kModeWords[static_cast<size_t>(mode)]; }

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

const CommandRow& FirstRowOf(CommandFamily family) {
  for (const CommandRow& row : kTable)
    if (row.family == family) return row;
  return kTable[0];
}

}  // namespace vizido
