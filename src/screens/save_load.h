// save_load.h -- the save/load screen: six pages of ten numbered saves with their
// dates, thumbnails and comments, the large preview, and the thumbnails a save writes
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "scene/save_slots.h"
#include "script/scene_module.h"

namespace vizido {

struct Settings;

namespace saveload {

// Sprite slots of the screen and of its preview.
inline constexpr int kLastStageSlot = 229;
inline constexpr int kBackgroundSlot = 230, kSelectionSlot = 231, kCommentSlot = 232;
inline constexpr int kResumeSlot = 233;
inline constexpr int kFirstDateSlot = 240, kFirstThumbnailSlot = 250, kFirstMarkerSlot = 260;
inline constexpr int kFirstNumberSlot = 270;
inline constexpr int kFirstButtonSlot = 280, kLastButtonSlot = 294;  // 280 leave, 281..286 tabs
inline constexpr int kFirstTabSlot = 281;
inline constexpr int kLastScreenSlot = 289;
inline constexpr int kShotSlot = 295, kFrameSlot = 296, kConfirmSlot = 297, kCancelSlot = 298;

inline constexpr int kEntries = 10;
inline constexpr int kEntryWidth = 192, kEntryHeight = 24;
// An entry's card, from its date's place: the picture, the date, the marker and the
// room round them, up to the next row's card (the rows stand 95 apart).
inline constexpr int kCardLeft = -151, kCardTop = -12, kCardWidth = 356, kCardHeight = 95;
inline constexpr int kFrameLeft = -23, kFrameTop = -10;  // the stock selection frame
inline constexpr int kCommentX = 65, kCommentY = 558;
inline constexpr int kTabX = 433, kTabY = 18;
inline constexpr int kThumbnailWidth = 120, kThumbnailHeight = 90;
using platform::kStageHeight;
using platform::kStageWidth;

// What the mouse or the cursor keys stand on: entry i (anywhere on its card), its
// marker i + 20, the resume entry 30, or a button slot - 240 (40 leave, 41..46 the
// page tabs).
inline constexpr int kNoItem = -1;
inline constexpr int kMarkerItem = 20, kResumeItem = 30, kLeaveItem = 40, kFirstTabItem = 41;

struct Point {
  int x, y;
};
// The top-left corner of entry 0..9's hit rectangle; the date label sits there.
Point EntryPlace(int entry);
// The entry whose card holds the point, or kNoItem.
int CardAt(int x, int y);
// The entry an item belongs to (an entry or its marker), or kNoItem.
int EntryOfItem(int item);

// The cursor keys' move from an entry: up and down by 1, left and right by 5,
// clamped to 0..9. From no entry a key selects entry 0.
int StepEntry(int from, uint32_t pressed);
// The page keys' move, round at both ends.
int StepPage(int page, int by);

// "%4d/%02d/%02d %02d:%02d" from a file time given as yyyymmdd and hhmmss.
std::string DateText(int32_t date, int32_t time);
// The comment offered for a new save: the page's text with the name placeholders
// replaced, its one-byte characters removed, cut to 56 bytes without splitting a
// character.
std::string DefaultComment(std::string_view page_sjis, const Settings& settings);

// "Save%03ds.bmp" (small) and "Save%03db.bmp" (full size).
std::string SmallThumbnailName(int slot);
std::string LargeThumbnailName(int slot);
// The thumbnails a save of `slot` writes with it, from an 800 x 600 grab: the
// 120 x 90 one from the grab's 4 x 4 block averages, then the full-size picture when
// `full_size`; without it an earlier save's full-size picture goes (and both go for
// a grab that is not the stage's size).
SlotCompanions ThumbnailFiles(int slot, std::span<const uint32_t> grab, bool full_size);
// A saved picture read apart from the game's pictures, of any size up to the stage's
// (a file beyond that size is not read at all); nullopt for a missing, damaged or
// larger file.
struct SavedPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // rows top-down, bytes B, G, R, A
};
std::optional<SavedPicture> ReadSavedPicture(const std::string& path);
// The comment stored in a save file; nullopt when the file is missing or is not a
// state record's size (such an entry shows empty).
std::optional<std::string> ReadSaveComment(const std::string& path);

}  // namespace saveload

// The screen as a module: it binds the load and save commands and remembers the
// page while the program runs.
class SaveLoadModule : public SceneModule, public SaveLoadScreen {
 public:
  std::string_view Name() const override { return "saveload"; }
  void Bind(CommandBinder& binder) override;
  void Offer(Faces& faces) override;
  bool RunSaveLoad(ScriptEngine& engine, SaveLoadMode mode) override;

  int page = 0;
};

std::unique_ptr<SceneModule> MakeSaveLoadModule();

}  // namespace vizido
