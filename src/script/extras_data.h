// extras_data.h -- the extras screens' content tables as the game data file gives them
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/texts.h"

namespace vizido {

// A flag number that no table entry can reach: the entry stays locked.
inline constexpr int kNoFlag = -1;

// One picture of a gallery cell and the flag that says it was seen.
struct ExtrasVariant {
  std::string picture;  // as scripts name it: "cg\NAME.bmp" or ".psd" is tried
  int flag = kNoFlag;
};

struct GalleryCell {
  std::vector<ExtrasVariant> variants;
};

// Kinds of a recollection cell.
enum class RecollectionKind : int { End = 0, Blank = 1 };

struct RecollectionCell {
  int flag = kNoFlag;
  int kind = static_cast<int>(RecollectionKind::End);
  std::string script;
  std::string label;  // where the replay starts; empty: at the top
};

// A button cut from "cg\_OmMu%02d.psd" at (left, top), right and bottom excluded.
struct MusicTrack {
  bool present = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  int flag = kNoFlag;
  std::string file;  // "wav\NAME.wav"
};

struct VoiceButton {
  int x = 0, y = 0;
  int flag = kNoFlag;
  std::string file;
};

struct ExtrasTables {
  static constexpr int kGalleryPages = 6;
  static constexpr int kCellsPerPage = 16;
  static constexpr int kMaxVariants = 16;
  static constexpr int kTracks = 18;
  static constexpr int kMaxVoiceButtons = 15;
  std::array<std::array<GalleryCell, kCellsPerPage>, kGalleryPages> gallery{};
  std::array<RecollectionCell, kCellsPerPage> recollection{};
  std::array<MusicTrack, kTracks> music{};
  std::vector<VoiceButton> voices;
};

// A line of the data file that could not be taken as it stands.
struct DataProblem {
  int line = 0;
  // One of the texts, read when the problem is reported: the game's data chooses the set.
  text::SystemText message = text::kDataLineBroken;
  std::string text;  // the line
};

// The sections [Gallery1]..[Gallery6], [Recollection], [MusicRoom] and [VoiceRoom]
// of the data file's text; other sections are left to their own readers. Without a
// [VoiceRoom] section the voice room takes the stock table of fifteen buttons.
ExtrasTables ParseExtrasTables(std::string_view text, std::vector<DataProblem>& problems);

const std::vector<VoiceButton>& StockVoiceButtons();

// "F1201" or "1201" as a flag number; kNoFlag when it is not one of F0..F2047.
int ParseFlagNumber(std::string_view text);

}  // namespace vizido
