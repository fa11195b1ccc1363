// game_state.h -- the state record: script position, registers, flags and the whole
// scene, stored byte for byte as every save slot, the system data and the resume slot
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vizido {

static_assert(std::endian::native == std::endian::little, "the state record is little-endian");

constexpr int kFlagCount = 2048;
constexpr int kRegisterCount = 26;
constexpr int kLayerCount = 8;
constexpr int kBacklogCapacity = 256;
constexpr int32_t kStateVersion = 700;

// Areas of the flags; the engine switches at the top are named by SceneSwitches.
namespace flag {
constexpr int kParticles = 1022;    // two bytes of particle effects, see ParticleBytes
constexpr int kExtrasStart = 1023;  // start request left by the extras screens
constexpr int kFirstGlobal = 1024;  // global flags kept across games start here
constexpr int kExtrasEnabled = 2000;
constexpr int kLastMerged = 2020;   // the last global flag merged into the system data
constexpr int kFirstSwitch = 2021;  // engine switches from here to the end
}  // namespace flag

#pragma pack(push, 1)

// A window definition: picture name ("NULL" for none) and its geometry.
struct WindowDefinition {
  char picture[64];
  int32_t x, y, width, height;
  int32_t frameX, frameY;
  int32_t textX, textY, textWidth, textHeight;
};
static_assert(sizeof(WindowDefinition) == 104);

// The look of the choices as window_sel gave it. Values the layout does not
// use are kept and saved all the same.
struct ChoiceLook {
  static constexpr int kTextY = 5;  // the index in `values` of the text y offset
  char picture[64];                 // the bar picture "cg\%s"; empty for none
  int32_t values[10];               // window_sel arguments 2-11
  int32_t argument13;
  int32_t pictureY;  // the bar picture's y offset
  int32_t TextY() const { return values[kTextY]; }
};
static_assert(sizeof(ChoiceLook) == 112);

// One page of the backlog ring with the scene as it was when the page began.
// voiceIndex is where the page resumes: a voice line's index, or for text without one
// -2 - the position of its statement (-1: the script's start).
struct BacklogRecord {
  int32_t voiceIndex;                 // 0
  char speaker[32];                   // 4
  char text[1024];                    // 36
  int32_t registers[kRegisterCount];  // 1060
  uint8_t flags[kFlagCount];          // 1164
  char layerName[kLayerCount][32];    // 3212
  int32_t layerX[kLayerCount];        // 3468
  int32_t layerY[kLayerCount];
  int32_t layerBrightness[kLayerCount];
  int32_t layerAlpha[kLayerCount];
  uint8_t layerWrap[kLayerCount];  // 3596
  uint8_t unused3604[80];
  int32_t layerVelocityX[kLayerCount];  // 3684
  int32_t layerVelocityY[kLayerCount];
  char scriptName[32];     // 3748
  char musicName[32];      // 3780
  char channel2Name[32];   // 3812
  int32_t channel2Loop;    // 3844
  char channel5Name[32];   // 3848
  int32_t channel5Loop;    // 3880
  char channel6Name[32];   // 3884
  int32_t channel6Loop;    // 3916
  char voiceName[64];      // 3920
  char windowPicture[64];  // 3984
  int32_t textStartX;      // 4048
  int32_t textStartY;      // 4052
  int32_t newPage;         // 4056
};
static_assert(sizeof(BacklogRecord) == 4060);

// The record. Offsets are those of the files; checked below.
struct GameState {
  uint32_t checksum;                  // only meaningful in files
  int32_t version;                    // 700
  char scriptName[64];                // current script, no folder or extension
  int32_t registers[kRegisterCount];  // A..Z
  uint8_t flags[kFlagCount];          // F0..F2047, scene bytes at the top

  char layerName[kLayerCount][64];
  int32_t layerX[kLayerCount];
  int32_t layerY[kLayerCount];
  int32_t layerBrightness[kLayerCount];
  int32_t layerAlpha[kLayerCount];
  uint8_t layerWrap[kLayerCount];
  uint8_t unused2872[80];
  int32_t layerVelocityX[kLayerCount];  // 16.16 fixed point
  int32_t layerVelocityY[kLayerCount];

  char musicName[64];
  char channel2Name[64];
  int32_t channel2Loop;
  char channel5Name[64];
  int32_t channel5Loop;
  char channel6Name[64];
  int32_t channel6Loop;
  char voiceName[64];
  int32_t voiceIndex;

  WindowDefinition currentWindow;

  ChoiceLook choice;
  // The comment the save screen stores with a numbered save (Shift-JIS, zero-ended).
  char saveComment[128];
  uint8_t unused3696[128];

  int32_t backlogHead;
  uint8_t backlogWrapped;
  uint8_t unused3829[3];
  int32_t backlogCount;
  BacklogRecord backlog[kBacklogCapacity];

  WindowDefinition windows[3];  // definitions 0, 2, 3
};

// The engine switches and scene values at the top of the flag area, F2021 to
// F2047. Scripts may read and set them as flags. Bytes only, so that this view
// of the flags aliases them safely; multi-byte values go through accessors.
struct SceneSwitches {
  uint8_t novelDimming;         // F2021: the darkening of novel mode, 0-255
  uint8_t novelMode;            // F2022
  uint8_t readTrackingOff;      // F2023
  uint8_t spritePositions[10];  // F2024: five int16 x: left, centre, right, left3, right3
  uint8_t unused2034;
  uint8_t mask[2];           // F2035: x / 8, y / 8
  uint8_t tint[3];           // F2037: r, g, b of character sprites, signed
  uint8_t hsv[3];            // F2040: hue / 2 (signed), saturation, value
  uint8_t backgroundEffect;  // F2043
  uint8_t fontSize;          // F2044: the message text size code
  uint8_t centredChoices;    // F2045: select_center_on/off; kept, the layout ignores it
  uint8_t windowOff;         // F2046
  uint8_t autoRetOff;        // F2047
};

#pragma pack(pop)

static_assert(sizeof(SceneSwitches) == kFlagCount - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, readTrackingOff) == 2023 - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, spritePositions) == 2024 - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, mask) == 2035 - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, tint) == 2037 - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, hsv) == 2040 - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, backgroundEffect) == 2043 - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, fontSize) == 2044 - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, centredChoices) == 2045 - flag::kFirstSwitch);
static_assert(offsetof(SceneSwitches, autoRetOff) == 2047 - flag::kFirstSwitch);

constexpr size_t kGameStateSize = 1043508;
static_assert(sizeof(GameState) == kGameStateSize);
static_assert(offsetof(GameState, version) == 4);
static_assert(offsetof(GameState, scriptName) == 8);
static_assert(offsetof(GameState, registers) == 72);
static_assert(offsetof(GameState, flags) == 176);
static_assert(offsetof(GameState, layerName) == 2224);
static_assert(offsetof(GameState, layerX) == 2736);
static_assert(offsetof(GameState, layerY) == 2768);
static_assert(offsetof(GameState, layerBrightness) == 2800);
static_assert(offsetof(GameState, layerAlpha) == 2832);
static_assert(offsetof(GameState, layerWrap) == 2864);
static_assert(offsetof(GameState, layerVelocityX) == 2952);
static_assert(offsetof(GameState, layerVelocityY) == 2984);
static_assert(offsetof(GameState, musicName) == 3016);
static_assert(offsetof(GameState, channel2Name) == 3080);
static_assert(offsetof(GameState, channel2Loop) == 3144);
static_assert(offsetof(GameState, channel5Name) == 3148);
static_assert(offsetof(GameState, channel5Loop) == 3212);
static_assert(offsetof(GameState, channel6Name) == 3216);
static_assert(offsetof(GameState, channel6Loop) == 3280);
static_assert(offsetof(GameState, voiceName) == 3284);
static_assert(offsetof(GameState, voiceIndex) == 3348);
static_assert(offsetof(GameState, currentWindow) == 3352);
static_assert(offsetof(GameState, currentWindow) + offsetof(WindowDefinition, x) == 3416);
static_assert(offsetof(GameState, choice) == 3456);
static_assert(offsetof(GameState, choice) + offsetof(ChoiceLook, values) == 3520);
static_assert(offsetof(GameState, choice) + offsetof(ChoiceLook, values) + ChoiceLook::kTextY * 4 ==
              3540);
static_assert(offsetof(GameState, choice) + offsetof(ChoiceLook, argument13) == 3560);
static_assert(offsetof(GameState, choice) + offsetof(ChoiceLook, pictureY) == 3564);
static_assert(offsetof(GameState, saveComment) == 3568);
static_assert(offsetof(GameState, backlogHead) == 3824);
static_assert(offsetof(GameState, backlogWrapped) == 3828);
static_assert(offsetof(GameState, backlogCount) == 3832);
static_assert(offsetof(GameState, backlog) == 3836);
static_assert(offsetof(GameState, windows) == 1043196);
static_assert(offsetof(GameState, windows) + sizeof(WindowDefinition) == 1043300);
static_assert(offsetof(GameState, windows) + 2 * sizeof(WindowDefinition) == 1043404);
static_assert(offsetof(BacklogRecord, voiceIndex) == 0);
static_assert(offsetof(BacklogRecord, speaker) == 4);
static_assert(offsetof(BacklogRecord, text) == 36);
static_assert(offsetof(BacklogRecord, registers) == 1060);
static_assert(offsetof(BacklogRecord, flags) == 1164);
static_assert(offsetof(BacklogRecord, layerName) == 3212);
static_assert(offsetof(BacklogRecord, layerX) == 3468);
static_assert(offsetof(BacklogRecord, layerY) == 3500);
static_assert(offsetof(BacklogRecord, layerBrightness) == 3532);
static_assert(offsetof(BacklogRecord, layerAlpha) == 3564);
static_assert(offsetof(BacklogRecord, layerWrap) == 3596);
static_assert(offsetof(BacklogRecord, unused3604) == 3604);
static_assert(offsetof(BacklogRecord, layerVelocityX) == 3684);
static_assert(offsetof(BacklogRecord, layerVelocityY) == 3716);
static_assert(offsetof(BacklogRecord, scriptName) == 3748);
static_assert(offsetof(BacklogRecord, musicName) == 3780);
static_assert(offsetof(BacklogRecord, channel2Name) == 3812);
static_assert(offsetof(BacklogRecord, channel2Loop) == 3844);
static_assert(offsetof(BacklogRecord, channel5Name) == 3848);
static_assert(offsetof(BacklogRecord, channel5Loop) == 3880);
static_assert(offsetof(BacklogRecord, channel6Name) == 3884);
static_assert(offsetof(BacklogRecord, channel6Loop) == 3916);
static_assert(offsetof(BacklogRecord, voiceName) == 3920);
static_assert(offsetof(BacklogRecord, windowPicture) == 3984);
static_assert(offsetof(BacklogRecord, textStartX) == 4048);
static_assert(offsetof(BacklogRecord, textStartY) == 4052);
static_assert(offsetof(BacklogRecord, newPage) == 4056);
static_assert(offsetof(GameState, backlog) + kBacklogCapacity * sizeof(BacklogRecord) ==
              offsetof(GameState, windows));

static_assert(offsetof(GameState, flags) + flag::kFirstSwitch == 2197);
static_assert(offsetof(GameState, flags) + flag::kParticles == 1198);

// The switches of a record.
inline SceneSwitches& Switches(GameState& state) {
  return *reinterpret_cast<SceneSwitches*>(state.flags + flag::kFirstSwitch);
}
inline const SceneSwitches& Switches(const GameState& state) {
  return *reinterpret_cast<const SceneSwitches*>(state.flags + flag::kFirstSwitch);
}
// The five standard sprite x positions (0 left, 1 centre, 2 right, 3 left3, 4 right3).
int16_t StandardX(const GameState& state, int position);
void SetStandardX(GameState& state, int position, int16_t x);
// The particle bytes: record x 16 + effect, for records 0-4 and for records 5-7.
// The second byte is also the extras screens' start request; a scene started
// from the extras has no particles on records 5-7 yet.
inline uint8_t* ParticleBytes(GameState& state) { return state.flags + flag::kParticles; }

// The record as bytes, for the checksum and the flag-text pictures.
inline uint8_t* StateBytes(GameState& state) { return reinterpret_cast<uint8_t*>(&state); }
inline const uint8_t* StateBytes(const GameState& state) {
  return reinterpret_cast<const uint8_t*>(&state);
}

// A cleared record: all zero, version 700, script "open".
void ResetGameState(GameState& state);

// The sum of the bytes from offset 4 to the end, wrapping at 32 bits.
uint32_t GameStateChecksum(const GameState& state);

// Copies a zero-terminated string into a fixed field, cut to fit.
void CopyName(char* field, size_t field_size, std::string_view name);
template <size_t N>
void CopyName(char (&field)[N], std::string_view name) {
  CopyName(field, N, name);
}
// The text of a fixed field up to its first NUL (or its full size).
template <size_t N>
std::string_view NameOf(const char (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string_view(field, length);
}

enum class RecordReadResult { Ok, Missing, Damaged };

// Reads a record file (checksum at offset 0) into `state`; a wrong size or
// checksum is Damaged and leaves `state` unspecified.
RecordReadResult ReadStateRecord(const std::string& path, GameState& state);
// Writes `state` with its checksum stored at offset 0; false when the write failed.
bool WriteStateRecord(const std::string& path, const GameState& state);

}  // namespace vizido
