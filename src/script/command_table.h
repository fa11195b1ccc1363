// command_table.h -- every command word in matching order, with the fixed
// parameters of its row and the handler family that runs it
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vizido {

class ScriptEngine;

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
  Moji,
  Define,
  Cls,
  KaisouEnd,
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
  Koukando,
  Novel,
  SetEffect,
  Count
};
constexpr size_t kCommandFamilyCount = static_cast<size_t>(CommandFamily::Count);

struct CommandRow {
  std::string_view word;
  CommandFamily family;
  int32_t a = 0;               // layer, slot, channel or variant
  int32_t b = 0;               // a second fixed value where the row has one
  std::string_view mode = {};  // fixed mode word ("FADE_IN", "LOOP", ...)
  bool clearsDimming = false;
  uint8_t words = 0;   // argument words read at most
  bool waits = false;  // presents frames while it runs
};

using CommandHandler = int (*)(ScriptEngine& engine, const CommandRow& row);

// The table in matching order, the label test and "\n", "\i", "\k" included.
std::span<const CommandRow> CommandTable();
// The first row whose word equals `word` exactly, or null.
const CommandRow* FindCommand(std::string_view word);

// Who builds the families the interpreter does not run itself; empty for the
// interpreter's own. The dispatcher reads the arguments of an unbuilt family
// and goes on.
std::string_view PendingOwner(CommandFamily family);
// The scene module that binds a family the interpreter does not run itself
// ("sound" for the music, effect and voice commands); empty for the others.
std::string_view SceneModule(CommandFamily family);

}  // namespace vizido
