// save_load.cpp -- the save/load screen's loop: entries, pages, hover, keys, the
// comment and overwrite questions, the preview, and the thumbnails of a save
#include "screens/save_load.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "audio/channel_roles.h"
#include "audio/sound_device.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "data/file_handle.h"
#include "data/resources.h"
#include "render/bmp.h"
#include "render/bmp_write.h"
#include "render/display.h"
#include "render/pixel_ops.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "render/text_layout.h"
#include "render/text_renderer.h"
#include "scene/message_window.h"
#include "scene/screen_kit.h"
#include "script/game_data.h"
#include "script/game_state.h"
#include "script/input_state.h"
#include "script/screen.h"
#include "script/script_engine.h"

namespace vizido {

namespace saveload {

namespace {

// Row tops of the two columns of five entries. They stand 95 apart, the card height, so the cards
// of neighbouring rows touch without overlapping.
constexpr int kRowY[5] = {73, 168, 263, 358, 453};
constexpr int kLeftX = 180, kRightX = 559;
constexpr int kPerColumn = 5;
// Passed to EncodeBmp as its second argument: kLargeCode for the full-size picture, kSmallCode for
// the small one.
constexpr int kLargeCode = 0, kSmallCode = 5;
// Byte cap of a default comment. Only two-byte characters are kept, so it holds at most 28 of
// them.
constexpr size_t kMaxCommentBytes = 56;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// The format takes the slot number: "Save%03ds.bmp" with slot 7 gives "Save007s.bmp". snprintf
// cuts a longer result to 31 characters.
std::string SlotFile(const char* format, int slot) {
  char name[32];
  std::snprintf(name, sizeof name, format, slot);
  return name;
}

// Each search resumes past the inserted name, so text that came from the name is never searched
// again, and a name containing the marker is not expanded twice.
void ReplaceAll(std::string& text, std::string_view marker, std::string_view name) {
  for (size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + name.size()))
    text.replace(at, marker.size(), name);
}

}  // namespace

// Entries 0..4 stand in the left column and 5..9 in the right, in row entry mod 5, so entry 7 is
// at (559, 263). The clamp keeps the row index inside kRowY for any argument.
Point EntryPlace(int entry) {
  return {entry < kPerColumn ? kLeftX : kRightX, kRowY[std::clamp(entry, 0, 9) % kPerColumn]};
}

// Entries are tested in order and the first card holding the point wins. Entry 0's card spans x
// 29..384 and y 61..155, and entry 1's starts at y 156.
int CardAt(int x, int y) {
  for (int entry = 0; entry < kEntries; ++entry) {
    const Point at = EntryPlace(entry);
    const int left = at.x + kCardLeft, top = at.y + kCardTop;
    if (x >= left && x < left + kCardWidth && y >= top && y < top + kCardHeight) return entry;
  }
  return kNoItem;
}

// Marker items 20..29 map back to entries 0..9. The resume item, the leave button and the tabs
// belong to no entry.
int EntryOfItem(int item) {
  if (item >= 0 && item < kEntries) return item;
  if (item >= kMarkerItem && item < kMarkerItem + kEntries) return item - kMarkerItem;
  return kNoItem;
}

// Keys pressed together add up: from entry 3, up with right gives 3 - 1 + 5 = 7. Right from 8
// gives 13, which is clamped to 9. Any start outside 0..9, such as kNoItem, gives entry 0 whatever
// the keys.
int StepEntry(int from, uint32_t pressed) {
  if (from < 0 || from >= kEntries) return 0;
  int to = from;
  if (pressed & input::kUp) to -= 1;
  if (pressed & input::kDown) to += 1;
  if (pressed & input::kLeft) to -= kPerColumn;
  if (pressed & input::kRight) to += kPerColumn;
  return std::clamp(to, 0, kEntries - 1);
}

// The second modulo keeps a step back from page 0 non-negative, so it lands on the last page
// instead of a negative number.
int StepPage(int page, int by) {
  return ((page + by) % save_slot::kPages + save_slot::kPages) % save_slot::kPages;
}

// Division splits the date into year, month and day and the time into hour and minute; seconds are
// dropped. A file whose time could not be read passes zeros, which print as zero fields.
std::string DateText(int32_t date, int32_t time) {
  char text[48];
  std::snprintf(text, sizeof text, "%4d/%02d/%02d %02d:%02d", date / 10000, date / 100 % 100,
                date % 100, time / 10000, time / 100 % 100);
  return text;
}

// The names are inserted before the cut, so their bytes count towards the 56.
std::string DefaultComment(std::string_view page, const Settings& settings) {
  std::string text(page);
  ReplaceAll(text, text::kGivenNamePlaceholder, settings.userName);
  ReplaceAll(text, text::kFamilyNamePlaceholder, settings.userFamily);
  std::string kept;
  // Only a lead byte with a byte after it is kept, as a pair. Every other byte is dropped,
  // including a lead byte at the very end. The loop stops at the first pair that would pass the
  // cap, so no character is split.
  for (size_t i = 0; i < text.size();) {
    if (IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) {
      if (kept.size() + 2 > kMaxCommentBytes) break;
      kept.append(text, i, 2);
      i += 2;
    } else {
      ++i;
    }
  }
  return kept;
}

std::string SmallThumbnailName(int slot) { return SlotFile("Save%03ds.bmp", slot); }
std::string LargeThumbnailName(int slot) { return SlotFile("Save%03db.bmp", slot); }

SlotCompanions ThumbnailFiles(int slot, std::span<const uint32_t> grab, bool full_size) {
  constexpr size_t kPixels = size_t{kStageWidth} * kStageHeight;
  SlotCompanions set;
  // A short grab writes nothing: both names are listed as dropped, so neither thumbnail from an
  // earlier save of the slot remains.
  if (grab.size() < kPixels) {
    set.dropped = {SmallThumbnailName(slot), LargeThumbnailName(slot)};
    return set;
  }
  // The copy is averaged in place, so the full-size picture has to be encoded from it before
  // BoxAverage4 runs.
  std::vector<uint32_t> copy(grab.begin(), grab.begin() + kPixels);
  std::vector<uint8_t> large;
  if (full_size) large = EncodeBmp(copy, kLargeCode);
  pixel::BoxAverage4(copy.data(), kStageWidth, kStageHeight, kStageWidth * 4);
  set.files.push_back({SmallThumbnailName(slot), EncodeBmp(copy, kSmallCode)});
  // Without full_size the large name goes into dropped, so a full-size picture from an earlier
  // save of this slot does not outlive the new save.
  if (full_size)
    set.files.push_back({LargeThumbnailName(slot), std::move(large)});
  else
    set.dropped.push_back(LargeThumbnailName(slot));
  return set;
}

// Four checks must pass: the file opens, its size is positive and within kLimit, every byte is
// read, and the decoded picture fits the stage on both sides. Any failure gives nullopt.
std::optional<SavedPicture> ReadSavedPicture(const std::string& path) {
  FileHandle file;
  if (!file.Open(path, FileHandle::Access::Read)) return std::nullopt;
  // No picture within the stage's size is larger than this; anything larger is not one.
  constexpr int64_t kLimit = int64_t{kStageWidth} * kStageHeight * 4 + 4096;
  // With the 800 x 600 stage the limit is 1,924,096 bytes. The check comes before the buffer is
  // allocated, so an oversized file is never read into memory.
  const int32_t size = file.Size();
  if (size <= 0 || size > kLimit) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (file.Read(bytes.data(), size) != size) return std::nullopt;
  // The decoder gets the same bounds, and the decoded size is checked once more afterwards.
  BmpLimits limits;
  limits.max_side = kStageWidth;
  limits.max_pixels = int64_t{kStageWidth} * kStageHeight;
  Result<BmpImage> image = DecodeBmp(bytes, limits);
  if (!image || image->info.width > kStageWidth || image->info.height > kStageHeight)
    return std::nullopt;
  return SavedPicture{image->info.width, image->info.height, std::move(image->pixels)};
}

// A file counts as a save only when it is exactly kGameStateSize bytes. Only the comment field is
// read, from its offset within GameState.
std::optional<std::string> ReadSaveComment(const std::string& path) {
  FileHandle file;
  if (!file.Open(path, FileHandle::Access::Read)) return std::nullopt;
  if (file.Size() != static_cast<int32_t>(kGameStateSize)) return std::nullopt;
  char comment[sizeof GameState::saveComment] = {};
  if (!file.Seek(static_cast<int32_t>(offsetof(GameState, saveComment)),
                 FileHandle::SeekFrom::Begin) ||
      file.Read(comment, sizeof comment) != static_cast<int32_t>(sizeof comment))
    return std::nullopt;
  // The length stops at the first zero, or one byte short of the field, so an unterminated field
  // still ends; FitWithoutSplitting then trims it. A record with an empty comment gives an empty
  // string, not nullopt, so its entry still shows as used.
  const std::string_view text(comment, strnlen(comment, sizeof comment - 1));
  return std::string(text.substr(0, FitWithoutSplitting(text, text.size())));
}

}  // namespace saveload

namespace {

using namespace saveload;

// The pictures of one mode. tabFormat takes the page number counted from 1, and confirmX is the
// confirm button's x in the preview.
struct Pictures {
  const char* background;
  const char* selection;
  const char* tabFormat;
  const char* marker;
  const char* confirm;
  int confirmX;
  const char* leave;  // shown where the game data asks for it
};
constexpr Pictures kLoadPictures = {"cg\\_MLLoadBack.bmp", "cg\\_MLLoadSel.psd",
                                    "cg\\_MLLoadP%d.psd",  "cg\\_MLLoadBigExist.psd",
                                    "cg\\_iLoad.psd",      331,
                                    "cg\\_MLLoadRet.psd"};
constexpr Pictures kSavePictures = {"cg\\_MLSaveBack.bmp", "cg\\_MLSaveSel.psd",
                                    "cg\\_MLSaveP%d.psd",  "cg\\_MLSaveBigExist.psd",
                                    "cg\\_iSave.psd",      279,
                                    "cg\\_MLSaveRet.psd"};
constexpr const char* kPreviewFrame = "cg\\_MLMsg.psd";
constexpr const char* kResumePicture = "cg\\_MLLoadResume.psd";
constexpr const char* kPreviewCancel = "cg\\_MLCancel.psd";
constexpr int kPreviewFrameX = 201, kPreviewFrameY = 451, kConfirmY = 457;
// Step given to the voice channel's StartFade, together with the voice volume setting, when the
// screen opens.
constexpr int kVoiceFadeStep = -20;
constexpr uint32_t kWhite = 0xFFFFFF;

// Stay keeps the screen running, Leave closes it without a load, and Loaded closes it with the
// result true.
enum class Outcome : uint8_t { Stay, Leave, Loaded };

// The large screenshot's question over its confirm and cancel buttons: true when
// confirmed (a decide anywhere but on cancel).
class PreviewQuestion final : public PointerScreen<bool> {
 public:
  PreviewQuestion(ScriptEngine& e, ButtonList& buttons)
      : PointerScreen(e, false, false, false, false), m_buttons(buttons) {}

 private:
  // The menu's close item closes the screen under the preview too: it stays pending.
  Step Arrive() override {
    return m_engine.Host().Requests().Pending(Request::CloseSaveLoad) ? Step::Leave : Step::Stay;
  }
  int ItemAt(int x, int y) override { return m_buttons.At(x, y); }
  void Areas(std::vector<ItemArea>& areas) override { m_buttons.Areas(areas); }
  void Highlight(int item) override { m_buttons.Light(item); }
  std::optional<bool> Decide(int item) override { return item != kCancelSlot; }

  ButtonList& m_buttons;
};

// One opening of the screen.
// One opening of the screen; its result is true when a game was loaded. Leaves on
// closing, a return to the title, the menu's close item or when no input can come too.
class ScreenRun final : public ResultScreen<bool> {
 public:
  // Tab slots run from 281 and tab items from 41, one of each per page. Each entry's marker stands
  // 12 left of and 36 below its date place, inside the card.
  ScreenRun(SaveLoadModule& module, ScriptEngine& e, SaveLoadMode mode)
      : ResultScreen(e, false, false, false),
        m_module(module),
        m_host(e.Host()),
        m_mode(mode),
        m_pictures(mode == SaveLoadMode::Load ? kLoadPictures : kSavePictures),
        m_stage(e),
        m_buttons(e),
        m_markers(e) {
    // Where they overlap, the lower slot is the one under the point: it comes last.
    for (int tab = save_slot::kPages - 1; tab >= 0; --tab) {
      std::snprintf(m_tabNames[size_t(tab)], sizeof m_tabNames[0], m_pictures.tabFormat, tab + 1);
      m_buttons.Add({.slot = kFirstTabSlot + tab,
                     .picture = m_tabNames[size_t(tab)],
                     .x = kTabX,
                     .y = kTabY,
                     .item = kFirstTabItem + tab});
    }
    // The return button is added only when the game data gives its place.
    if (const auto& at = m_host.Data().saveLoadReturn)
      m_buttons.Add({.slot = kFirstButtonSlot,
                     .picture = m_pictures.leave,
                     .x = at->x,
                     .y = at->y,
                     .item = kLeaveItem});
    for (int entry = 0; entry < kEntries; ++entry) {
      const Point at = EntryPlace(entry);
      m_markers.Add({.slot = kFirstMarkerSlot + entry,
                     .picture = m_pictures.marker,
                     .x = at.x - 12,
                     .y = at.y + 36,
                     .item = kMarkerItem + entry});
    }
  }

 private:
  // empty stays true until a state record is found for the entry. A found record may still have an
  // empty comment, and then no comment line is shown.
  struct Entry {
    bool empty = true;
    std::string comment;
  };

  Sprite* Slot(int slot) { return vizido::Slot(m_engine, slot); }
  void Unload(int slot) { UnloadSlots(m_engine, slot, slot); }
  std::string GamePath(const std::string& name) { return ResolveGamePath(m_host.StateDir(), name); }
  bool FileExists(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(GamePath(name), error);
  }
  // The save slot of an entry on the current page. It names the save file, both thumbnails and the
  // number label.
  int SlotOf(int entry) const { return NumberedSlot(m_module.page, entry); }

  // The stage as the player saw it, for the thumbnails; with Save/SamWin off only
  // the stage's layers (slots 0..29), without the message window. Black without a
  // display.
  void Grab() {
    DisplayDevice* display = m_host.Display();
    const size_t pixels = size_t{kStageWidth} * kStageHeight;
    // The buffer is filled black first, so it always holds a full stage, even with no display or
    // with a display frame of another size.
    m_grab.assign(pixels, kOpaqueBlack);
    if (!display) return;
    if (!m_host.GetSettings().thumbnailsShowWindow)
      display->DrawStillWithout(m_grab, slot::kFirstWindow, slot::kLastWindow);
    else if (display->Frame().size() == pixels)
      m_grab = display->Frame();
  }

  // The grab comes before anything of the screen is put up, so thumbnails show the game and not
  // this screen. After it the stage layers 0..229 are hidden under the screen.
  void Enter() override {
    Grab();
    m_stage.Hide(0, kLastStageSlot);
    ShowPage();
    if (audio::SoundChannel* voice = m_host.Channel(channel::kVoice))
      voice->StartFade(m_host.GetSettings().volumeVoice, kVoiceFadeStep);
    // A close request left from before this opening is taken here, so Arrive does not end the new
    // run at once.
    m_host.Requests().Take(Request::CloseSaveLoad);
  }
  Place Where() const override { return Place::SaveLoad; }

  Step Arrive() override {
    return m_host.Requests().Pending(Request::CloseSaveLoad) ? Step::Leave : Step::Stay;
  }

  // The pointer, the keys and the forms it opens are all that change it.
  bool Still() override { return true; }

  Step Frame(const ScreenInput& input) override {
    // The mouse is followed first, so a decide in the same frame acts on the item now under the
    // pointer.
    FollowMouse(input);
    switch (FollowInput(input.keys)) {
      case Outcome::Leave:
        return Step::Leave;
      case Outcome::Loaded:
        return Leave(true);
      case Outcome::Stay:
        break;
    }
    return Step::Stay;
  }

  // The stage stays as a load made it.
  void Exit(ScreenExit) override {
    m_host.Requests().Take(Request::CloseSaveLoad);
    // When Current() holds, the stage the load built stays. Otherwise slots 230..289 are unloaded
    // and the hidden stage is shown again. The grab is needed only while the screen is open.
    if (Current()) {
      m_stage.Keep();
    } else {
      UnloadSlots(m_engine, kBackgroundSlot, kLastScreenSlot);
      m_stage.Restore();
    }
    m_grab.clear();
  }

  void ShowPage() {
    // Runs again on each page change. Both pictures are loaded each time, and the selection frame
    // starts hidden until ShowHover places it.
    if (Sprite* background = Slot(kBackgroundSlot)) background->LoadPicture(m_pictures.background);
    if (Sprite* selection = Slot(kSelectionSlot);
        selection && selection->LoadPicture(m_pictures.selection))
      selection->SetVisible(false);
    // The game's return button (right click and Esc leave as well, but nothing on the
    // stock screen tells a player so), put up once; the page tabs, the page's selected.
    for (const Button& button : m_buttons.List()) {
      // Items from 41 up are tabs. They are put on every call, so the current page's tab shows
      // frame 2 and the others frame 0. The leave button (item 40) is put only while its sprite
      // holds nothing.
      const bool tab = button.item >= kFirstTabItem;
      if (Sprite* sprite = Slot(button.slot); tab || (sprite && !sprite->IsLoaded()))
        m_buttons.Put(button, button.item == kFirstTabItem + m_module.page ? 2 : 0);
    }
    ShowResume();
    for (int entry = 0; entry < kEntries; ++entry) ShowEntry(entry);
    // The hover is found again from where the mouse is.
    m_item = kNoItem;
    Rehover();
    ShowHover();
  }

  // The resume slot, when the game asks for it and the file is a state record: its
  // picture (or a label) and, on the comment line when hovered, its date.
  void ShowResume() {
    // The slot is cleared first, so a redraw or an opening in Save mode leaves no earlier resume
    // behind. m_resumeShown turns true only after every step succeeds.
    Unload(kResumeSlot);
    m_resumeShown = m_resumeLabel = false;
    const auto& at = m_host.Data().resumeEntry;
    if (m_mode != SaveLoadMode::Load || !at) return;
    const std::string path = GamePath(SlotFileName(save_slot::kResume));
    // ReadSaveComment only tests here that the resume file is a state record; its text is not
    // used.
    if (!ReadSaveComment(path)) return;
    Sprite* sprite = Slot(kResumeSlot);
    if (!sprite) return;
    // The picture is stopped on frame 0 so hover can switch it to frame 1. When the picture cannot
    // load, a white text label takes its place; when that fails too, nothing shows.
    if (sprite->LoadPicture(kResumePicture)) {
      sprite->StopAnimation();
      sprite->SetFrame(0);
    } else if (TextRenderer* text = m_host.Text();
               text && text->CreateLabel(*sprite, text::kResumeEntry, font::kMessage, kWhite)) {
      m_resumeLabel = true;
    } else {
      return;
    }
    sprite->SetPosition(at->x, at->y);
    sprite->SetVisible(true);
    m_resumeShown = true;
    m_resumeDate = FileDateText(path);
  }

  // A label's see-through cells count as the label.
  bool InResume(int x, int y) {
    Sprite* sprite = Slot(kResumeSlot);
    if (!m_resumeShown || !sprite) return false;
    // A picture answers with its own hit test. A label uses the rectangle of the label's size at
    // the place the game data gives.
    if (!m_resumeLabel) return sprite->HitTest(x, y);
    const Texture* picture = sprite->Picture();
    const auto& at = m_host.Data().resumeEntry;
    return picture && at && x >= at->x && x < at->x + picture->Width() && y >= at->y &&
           y < at->y + picture->Height();
  }

  // A file that cannot be opened leaves both numbers at zero, and the zeros are formatted as they
  // are.
  static std::string FileDateText(const std::string& path) {
    FileHandle file;
    int32_t date = 0, time = 0;
    if (file.Open(path, FileHandle::Access::Read)) file.TimeNumbers(date, time);
    return DateText(date, time);
  }

  // The number shows only when the game data gives its offset from the date place.
  void ShowNumber(int entry) {
    Unload(kFirstNumberSlot + entry);
    const auto& offset = m_host.Data().saveLoadNumber;
    Sprite* label = Slot(kFirstNumberSlot + entry);
    TextRenderer* text = m_host.Text();
    if (!offset || !label || !text ||
        !text->CreateLabel(*label, std::to_string(SlotOf(entry)), font::kMessage, kWhite))
      return;
    const Point at = EntryPlace(entry);
    label->SetPosition(at.x + offset->x, at.y + offset->y);
    label->SetVisible(true);
  }

  // All of an entry's sprites are cleared and its record reset before the file is read, so an
  // entry that has become empty shows only its number.
  void ShowEntry(int entry) {
    Unload(kFirstDateSlot + entry);
    Unload(kFirstThumbnailSlot + entry);
    Unload(kFirstMarkerSlot + entry);
    ShowNumber(entry);
    Entry& e = m_entries[size_t(entry)];
    e = Entry{};
    const int slot = SlotOf(entry);
    const std::string path = GamePath(SlotFileName(slot));
    std::optional<std::string> comment = ReadSaveComment(path);
    if (!comment) return;
    e.empty = false;
    e.comment = std::move(*comment);
    const Point at = EntryPlace(entry);
    Sprite* label = Slot(kFirstDateSlot + entry);
    if (TextRenderer* text = m_host.Text();
        label && text && text->CreateLabel(*label, FileDateText(path), font::kMessage, kWhite)) {
      label->SetPosition(at.x, at.y);
      label->SetVisible(true);
    }
    // The small thumbnail sits 143 left of and 8 above the date place, so entry 0's is at (37,
    // 65). The marker is put only when a full-size picture exists.
    if (FileExists(SmallThumbnailName(slot)))
      ShowPicture(kFirstThumbnailSlot + entry, SmallThumbnailName(slot), kThumbnailWidth,
                  kThumbnailHeight, at.x - 143, at.y - 8);
    if (FileExists(LargeThumbnailName(slot))) m_markers.Put(m_markers.List()[size_t(entry)]);
  }

  // A saved picture drawn as it is; one that cannot be read shows as a black box of
  // the size it should have had, and nothing is reported.
  void ShowPicture(int slot, const std::string& name, int width, int height, int x, int y) {
    Sprite* sprite = Slot(slot);
    if (!sprite) return;
    std::optional<SavedPicture> read = ReadSavedPicture(GamePath(name));
    // A readable picture brings its own size, so a thumbnail saved at another size is drawn at
    // that size.
    if (read) width = read->width, height = read->height;
    if (!sprite->CreateBlank(width, height, 1)) return;
    Texture* picture = sprite->Picture();
    uint32_t* frame = picture ? picture->LockFrame(0) : nullptr;
    // Pixels are copied only when their count matches the blank picture exactly. In every other
    // case, a failed lock included, a picture that exists is filled black.
    if (frame && read && read->pixels.size() == size_t(width) * size_t(height))
      std::memcpy(frame, read->pixels.data(), read->pixels.size() * sizeof(uint32_t));
    else if (picture)
      picture->FillFrame(kOpaqueBlack, 0);
    sprite->SetPosition(x, y);
    sprite->SetVisible(true);
  }

  // Areas go in as markers, resume, cards, then buttons. AreaTargets is given ItemAt, so where
  // areas overlap, ItemAt's order picks the item.
  void PadTargets(std::vector<PadTarget>& targets) override {
    std::vector<ItemArea> areas;
    m_markers.Areas(areas);
    if (Sprite* resume = Slot(kResumeSlot); m_resumeShown && resume)
      areas.push_back(
          {kResumeItem, {resume->GetX(), resume->GetY(), resume->GetWidth(), resume->GetHeight()}});
    for (int entry = 0; entry < kEntries; ++entry) {
      const Point at = EntryPlace(entry);
      areas.push_back({entry, {at.x + kCardLeft, at.y + kCardTop, kCardWidth, kCardHeight}});
    }
    m_buttons.Areas(areas);
    AreaTargets(targets, areas, [this](int x, int y) { return ItemAt(x, y); });
  }

  // The marker stands on its entry's card and is a button of its own there; the rest
  // of the card, its picture included, is the entry.
  int ItemAt(int x, int y) {
    // Markers are tested before cards because each marker lies inside its entry's card: entry 0's
    // is at (168, 109), within the card that starts at (29, 61).
    if (const int marker = m_markers.At(x, y); marker != kNoItem) return marker;
    if (InResume(x, y)) return kResumeItem;
    if (const int entry = CardAt(x, y); entry != kNoItem) return entry;
    return m_buttons.At(x, y);
  }

  void FollowMouse(const ScreenInput& input) {
    // Only a moved mouse changes the hover, so an item picked with the keys stays while the
    // pointer is still.
    if (!MouseMoved(input)) return;
    const int item = ItemAt(input.X(), input.Y());
    if (item == m_item) return;
    m_item = item;
    ShowHover();
  }

  // The selection frame and comment line for an entry, frame 1 for a marker or a
  // button; everything else back to rest.
  void ShowHover() {
    if (Sprite* selection = Slot(kSelectionSlot)) selection->SetVisible(false);
    Unload(kCommentSlot);
    for (ButtonList* buttons : {&m_markers, &m_buttons}) {
      // Forget before Light makes each call replace the last hover instead of adding to it.
      buttons->Forget();
      buttons->Light(m_item);
    }
    if (m_resumeShown)
      if (Sprite* resume = Slot(kResumeSlot); resume && !m_resumeLabel) resume->SetFrame(0);
    if (const int hovered = EntryOfItem(m_item); hovered != kNoItem) {
      const Point at = EntryPlace(hovered);
      const auto frame =
          m_host.Data().saveLoadFrame.value_or(OptionScreenLayout::Point{kFrameLeft, kFrameTop});
      if (Sprite* selection = Slot(kSelectionSlot); selection && selection->IsLoaded()) {
        selection->SetPosition(at.x + frame.x, at.y + frame.y);
        selection->SetVisible(true);
      }
      const Entry& entry = m_entries[size_t(hovered)];
      if (!entry.empty && !entry.comment.empty()) ShowCommentLine(entry.comment);
    } else if (m_item == kResumeItem) {
      if (Sprite* resume = Slot(kResumeSlot); resume && !m_resumeLabel) resume->SetFrame(1);
      // The resume's line is its label text, a full-width space, then the file's date.
      ShowCommentLine(std::string(text::kResumeEntry) + std::string(text::kFullWidthSpace) +
                      m_resumeDate);
    }
  }

  void ShowCommentLine(const std::string& comment) {
    Sprite* line = Slot(kCommentSlot);
    TextRenderer* text = m_host.Text();
    if (line && text && text->CreateLabel(*line, comment, font::kMessage, kWhite)) {
      line->SetPosition(kCommentX, kCommentY);
      line->SetVisible(true);
    }
  }

  // Everything pressed this frame is consumed at once, and only one kind is acted on: decide
  // first, then cancel, then the wheel, then the cursor keys.
  Outcome FollowInput(InputState& input) {
    const uint32_t pressed = input.pressed;
    if (pressed == 0) return Outcome::Stay;
    input.Consume();
    if (pressed & input::kDecide) return Decide(m_item);
    if (pressed & input::kCancel) return Outcome::Leave;
    if (pressed & (input::kWheelDown | input::kWheelUp)) {
      // Wheel down goes to the next page and wheel up to the one before, wrapping round at both
      // ends.
      m_module.page = StepPage(m_module.page, pressed & input::kWheelDown ? 1 : -1);
      ShowPage();
    } else if (pressed & (input::kUp | input::kDown | input::kLeft | input::kRight)) {
      // From a marker the keys move from its entry. From the resume item, a button or nothing,
      // they select entry 0.
      m_item = StepEntry(EntryOfItem(m_item), pressed);
      ShowHover();
    }
    return Outcome::Stay;
  }

  // Items are tried as leave, tab, marker, resume, then entry. kNoItem and any other value fall
  // through to Stay.
  Outcome Decide(int item) {
    if (item == kLeaveItem) return Outcome::Leave;
    if (item >= kFirstTabItem && item < kFirstTabItem + save_slot::kPages) {
      m_module.page = item - kFirstTabItem;
      ShowPage();
      return Outcome::Stay;
    }
    if (item >= kMarkerItem && item < kMarkerItem + kEntries) {
      const int entry = item - kMarkerItem;
      // In Save mode a marker on a slot without a save file does nothing. Otherwise the preview
      // must be confirmed before the entry is chosen, as a click on its card would choose it.
      if (m_mode == SaveLoadMode::Save && !FileExists(SlotFileName(SlotOf(entry))))
        return Outcome::Stay;
      if (!Preview(SlotOf(entry))) return Outcome::Stay;
      return Choose(entry);
    }
    // The resume entry loads save_slot::kResume straight away, with no preview or question.
    if (item == kResumeItem)
      return LoadSlot(m_engine, save_slot::kResume, Recall::Yes, StageClear::Everything)
                 ? Outcome::Loaded
                 : Outcome::Stay;
    if (item >= 0 && item < kEntries) return Choose(item);
    return Outcome::Stay;
  }

  Outcome Choose(int entry) {
    const int slot = SlotOf(entry);
    if (m_mode == SaveLoadMode::Load) {
      if (m_entries[size_t(entry)].empty) return Outcome::Stay;
      return LoadSlot(m_engine, slot, Recall::Yes, StageClear::Everything) ? Outcome::Loaded
                                                                           : Outcome::Stay;
    }
    // The default comment starts from the text of the message window's current page. A false
    // answer from AskSaveComment ends the choice with nothing saved.
    std::string comment = DefaultComment(CurrentPage(), m_host.GetSettings());
    // As the overwrite question goes: a file there is a save to overwrite.
    const SlotUse use = FileExists(SlotFileName(slot)) ? SlotUse::Used : SlotUse::Empty;
    if (!m_host.AskSaveComment(comment, use)) return Outcome::Stay;
    // The thumbnails come from the grab made on entering. After a successful save the entry is
    // read back from its file and the hover redrawn, so the comment line is current.
    if (!SaveSlotAsked(m_engine, slot, comment,
                       ThumbnailFiles(slot, m_grab, m_host.GetSettings().fullSizeThumbnails)))
      return Outcome::Stay;
    ShowEntry(entry);
    ShowHover();
    return Outcome::Stay;
  }

  std::string CurrentPage() {
    // Without a message window the default comment starts from an empty string.
    MessageWindow* window = m_engine.FaceOf<MessageWindow>();
    return window ? std::string(window->PageText(m_engine)) : std::string();
  }

  // The large screenshot with its confirm and cancel buttons; true when confirmed.
  bool Preview(int slot) {
    const std::string shot = LargeThumbnailName(slot);
    // Without a full-size picture there is nothing to preview, and the answer is no.
    if (!FileExists(shot)) return false;
    HiddenStage hidden(m_engine);
    // Every slot from 230 up is hidden while the shot covers the whole stage. The frame is put
    // without an item; confirm and cancel use their slot numbers as items.
    hidden.Hide(kBackgroundSlot, slot::kCount - 1);
    ShowPicture(kShotSlot, shot, kStageWidth, kStageHeight, 0, 0);
    ButtonList buttons(m_engine);
    buttons.Put(
        {.slot = kFrameSlot, .picture = kPreviewFrame, .x = kPreviewFrameX, .y = kPreviewFrameY});
    buttons.Add({.slot = kConfirmSlot,
                 .picture = m_pictures.confirm,
                 .x = m_pictures.confirmX,
                 .y = kConfirmY,
                 .item = kConfirmSlot});
    buttons.Add({.slot = kCancelSlot,
                 .picture = kPreviewCancel,
                 .x = kPreviewFrameX,
                 .y = kPreviewFrameY,
                 .item = kCancelSlot});
    buttons.PutAll();
    const bool confirmed = PreviewQuestion(m_engine, buttons).Run();
    // After the nested screen ends, the hidden slots come back and the preview's slots 295..298
    // are unloaded.
    hidden.Restore();
    UnloadSlots(m_engine, kShotSlot, kCancelSlot);
    // The mouse may stand somewhere else now.
    Rehover();
    return confirmed;
  }

  // The module outlives the run, so its page is where the next opening starts.
  SaveLoadModule& m_module;
  ScriptHost& m_host;
  const SaveLoadMode m_mode;
  const Pictures& m_pictures;
  HiddenStage m_stage;
  ButtonList m_buttons;  // the return button and the page tabs
  ButtonList m_markers;  // an entry's large-screenshot marker
  // One picture name per tab, formatted once in the constructor.
  char m_tabNames[save_slot::kPages][64] = {};
  // The stage pixels grabbed in Enter, used by every save made during this opening.
  std::vector<uint32_t> m_grab;
  std::array<Entry, kEntries> m_entries{};
  // The hovered or key-selected item, or kNoItem. ShowPage clears it and Rehover finds it again.
  int m_item = kNoItem;
  bool m_resumeShown = false, m_resumeLabel = false;
  std::string m_resumeDate;
};

// load (variant 1) and save (variant 0): the screen in that mode.
Flow SaveLoadCommand(SaveLoadModule& module, ScriptEngine& e, Command& c) {
  // Variant 1 opens the load screen and any other variant the save screen. The script stops when
  // the host is closing after the run.
  module.RunSaveLoad(e, c.Row().variant == 1 ? SaveLoadMode::Load : SaveLoadMode::Save);
  return e.Host().Closing() ? Flow::Stop : Flow::Continue;
}

}  // namespace

void SaveLoadModule::Bind(CommandBinder& binder) {
  binder.Bind<&SaveLoadCommand>(CommandFamily::SaveLoad, *this);
}

bool SaveLoadModule::RunSaveLoad(ScriptEngine& e, SaveLoadMode mode) {
  // The run's result is true when a game was loaded.
  return ScreenRun(*this, e, mode).Run();
}

void SaveLoadModule::Offer(Faces& faces) { faces.Offer<SaveLoadScreen>(*this); }

std::unique_ptr<SceneModule> MakeSaveLoadModule() { return std::make_unique<SaveLoadModule>(); }

}  // namespace vizido
