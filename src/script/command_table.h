// command_table.h -- every command word in matching order, with the fixed
// parameters of its row, its argument shape and the handler family that runs it
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vizido {

// One handler family per row group of the table. The interpreter runs the
// control families itself; the scene modules bind the others.
enum class CommandFamily : uint8_t {
  Message,
  Ignored,
  Message2,
  SetReadMode,
  Background,
  BackgroundLayer,
  Event,
  Exchange,
  Sprite,
  SpriteLoop,
  SpriteWait,
  SetHsv,
  SetRgb,
  FreeSprite,
  NumberedSprite,
  Fade,
  Mono,
  Mosaic,
  Position,
  Mask,
  Move,
  SetFade,
  SetAlpha,
  Scroll,
  Shake,
  FadeAll,
  Flash,
  Zoom,
  Bgm,
  SoundEffect,
  WaitChannel,
  Voice,
  SetPan,
  VoiceSelect,
  Window,
  Ret,
  ChoiceDefinition,
  Select,
  Movie,
  Midi,
  Change,
  Rotate,
  NameCheck,
  Wait,
  Title,
  WindowOnOff,
  FlagUpdate,
  AutoRet,
  SelectCenter,
  TextSize,
  Define,
  Cls,
  RecollectionEnd,
  Menu,
  SaveLoad,
  Label,
  Goto,
  DefineText,
  DefineSpritePosition,
  Random,
  Effect,
  BackgroundEffect,
  DateDisplay,
  Sprite4Transition,
  BlueSky,
  ParamCalc,
  Break,
  AffectionDisplay,
  Novel,
  SetEffect,
  Count
};
constexpr size_t kCommandFamilyCount = static_cast<size_t>(CommandFamily::Count);

// The mode word a row fixes, where it fixes one.
enum class FixedMode : uint8_t {
  None,
  FadeNone,
  FadeIn,
  FadeCross,
  FadeSet,
  FadeOut,
  MosaicIn,
  Loop,
  LoopNone
};
// The script word of a mode ("FADE_IN", "LOOP", ...); empty for None.
std::string_view ModeWord(FixedMode mode);

// Standard sprite x positions, as sp, spl, spr and the def_sp_* rows number them.
enum SpritePosition : int8_t { kLeft = 0, kCentre = 1, kRight = 2, kLeft3 = 3, kRight3 = 4 };

// One row. Only the fields a family reads are set; the others stay zero.
struct CommandRow {
  std::string_view word;
  CommandFamily family;
  int8_t variant = 0;   // which member of the family the row is
  int8_t layer = 0;     // the layer or sprite number of bg1..bg4 and sp1..sp4
  int8_t position = 0;  // a SpritePosition
  int8_t channel = 0;   // the sound channel
  int8_t divisor = 1;   // fo2 and fi2 run at half speed
  FixedMode mode = FixedMode::None;
  bool undims = false;  // novel mode's darkening is lifted before the command
  // The argument words the row's handler reads, one letter each: 'n' a number
  // (an expression), 'w' a word taken as written (a mode, a text, or a time or
  // decimal that the handler reads in its own way), and the words that name
  // something the game must hold: 'p' a picture ("cg\NAME" as .bmp, .psd or .png;
  // a defined name stands for its value), 'o' a picture or "NULL" for none, 's' a sound ("wav\NAME"
  // as .wav or .ogg), 'l' a label of the same script, 'c' a script, 'm' a movie file and 'i' a MIDI
  // file of the game folder. The authoring check reads the same shape.
  std::string_view args = {};
  bool waits = false;  // presents frames while it runs
  // For authors (docs/commands.md is made from these): a name for each argument
  // word, in the order of `args`, and what the command does, in one line.
  std::string_view usage = {};
  std::string_view about = {};
};

// The table in matching order, the label test and "\n", "\i", "\k" included.
std::span<const CommandRow> CommandTable();
// The first row whose word equals `word` exactly (any word beginning with "@"
// finds the label row), or null.
const CommandRow* FindCommand(std::string_view word);
// The first row of a family.
const CommandRow& FirstRowOf(CommandFamily family);

}  // namespace vizido
