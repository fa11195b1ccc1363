// extras_gallery.cpp -- the picture gallery: six pages of cells that count the pictures
// seen, and the full-screen viewer that scrolls pictures larger than the stage
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/resources.h"
#include "platform/platform.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "screens/extras_screen.h"
#include "script/game_data.h"
#include "script/script_engine.h"

namespace vizido::extras {

namespace {

constexpr std::string_view kBackground = "cg\\_OmCgBack.bmp";
constexpr int kPages = ExtrasTables::kGalleryPages;
constexpr int kCells = ExtrasTables::kCellsPerPage;
constexpr int kFirstPageTabSlot = 140;
constexpr int kPageTabX = 389, kPageTabY = 77;
constexpr std::string_view kPageTabs[] = {"cg\\_OmCgP1.psd", "cg\\_OmCgP2.psd", "cg\\_OmCgP3.psd",
                                          "cg\\_OmCgP4.psd", "cg\\_OmCgP5.psd", "cg\\_OmCgP6.psd"};
constexpr int kFirstPageTabItem = 10;
constexpr int kFirstDigitSlot = 190;
constexpr int kFirstArrowSlot = 200;
constexpr int kReturnX = 649;
using platform::kStageHeight;
using platform::kStageWidth;

enum Arrow : int { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };
struct ArrowPlace {
  std::string_view picture;
  int x, y;
};
constexpr ArrowPlace kArrows[4] = {{"cg\\_OmCg_Up.psd", 384, 0},
                                   {"cg\\_OmCg_Down.psd", 384, 568},
                                   {"cg\\_OmCg_Left.psd", 0, 284},
                                   {"cg\\_OmCg_Right.psd", 768, 284}};

// The pages up to the last that holds a picture: a game with fewer pictures than the
// six pages hold shows no tabs of empty pages (an empty table keeps the six).
int PageCount(ScriptEngine& e) {
  const auto& pages = Tables(e).gallery;
  for (int p = kPages; p > 0; --p)
    if (std::any_of(pages[size_t(p - 1)].begin(), pages[size_t(p - 1)].end(),
                    [](const GalleryCell& c) { return !c.variants.empty(); }))
      return p;
  return kPages;
}

std::string SheetName(int page) { return "cg\\_OmCg" + std::to_string(page + 1) + ".psd"; }

struct Tally {
  int seen = 0, total = 0;
};

Tally CountCell(ScriptEngine& e, const GalleryCell& cell) {
  Tally t;
  for (const ExtrasVariant& v : cell.variants) {
    ++t.total;
    t.seen += Seen(e, v.flag) ? 1 : 0;
  }
  return t;
}

int OverallPercentage(ScriptEngine& e) {
  Tally all;
  for (const auto& page : Tables(e).gallery)
    for (const GalleryCell& cell : page) {
      Tally t = CountCell(e, cell);
      all.seen += t.seen;
      all.total += t.total;
    }
  return all.total == 0 ? 0 : all.seen * 100 / all.total;
}

// "cg\NAME.bmp" when there is one, else "cg\NAME.psd".
std::string PicturePath(ScriptEngine& e, const std::string& name) {
  std::string bmp = "cg\\" + name + ".bmp";
  if (e.Host().GameResources().Exists(bmp)) return bmp;
  return "cg\\" + name + ".psd";
}

// The seen pictures of a cell one after the other, scrolled at the stage's edges; a
// return to the title waits for the gallery.
// True unless the window closed.
class Viewer : public ResultScreen<bool> {
 public:
  Viewer(ScriptEngine& e, Sprite& picture, const std::vector<std::string>& pictures)
      : ResultScreen(e, true, true, false), m_picture(picture), m_pictures(pictures) {}

 private:
  void Enter() override { m_picture.LoadPicture(PicturePath(m_engine, m_pictures[m_shown])); }
  TitleAnswer OnReturnToTitle() override { return TitleAnswer::Ignore; }

  // Still unless the pointer stands at an edge the picture scrolls past.
  bool Still() override {
    if (!m_picture.IsLoaded()) return true;
    const int x = m_picture.GetX(), y = m_picture.GetY();
    return ScrollStep(x, m_picture.GetWidth(), kStageWidth, m_engine.MouseX()) == x &&
           ScrollStep(y, m_picture.GetHeight(), kStageHeight, m_engine.MouseY()) == y;
  }

  Step Frame(const ScreenInput& input) override {
    Scroll(input);
    InputState& keys = input.keys;
    if (const uint32_t pressed = keys.pressed) {
      keys.Consume();
      if (pressed & input::kCancel) return Leave(true);
      if (pressed & input::kDecide) {
        if (++m_shown == m_pictures.size()) return Leave(true);
        m_picture.LoadPicture(PicturePath(m_engine, m_pictures[m_shown]));
      }
    }
    return Step::Stay;
  }

  void Scroll(const ScreenInput& input) {
    const int w = m_picture.GetWidth(), h = m_picture.GetHeight();
    if (!m_picture.IsLoaded()) return;
    const int x = ScrollStep(m_picture.GetX(), w, kStageWidth, input.X());
    const int y = ScrollStep(m_picture.GetY(), h, kStageHeight, input.Y());
    m_picture.SetPosition(x, y);
    const bool beyond[4] = {y<0, y + h> kStageHeight, x<0, x + w> kStageWidth};
    for (int a = 0; a < 4; ++a)
      if (Sprite* arrow = Slot(m_engine, kFirstArrowSlot + a)) arrow->SetVisible(beyond[a]);
  }

  Sprite& m_picture;
  const std::vector<std::string>& m_pictures;
  size_t m_shown = 0;
};

class Gallery : public Room {
 public:
  Gallery(ScriptEngine& e, int page)
      : Room(e, kGalleryTab, kReturnX),
        m_pages(PageCount(e)),
        m_page(page % m_pages),
        m_pageTabs(e) {
    // Where they overlap, the first page's tab is the one under the point: it comes last.
    for (int p = m_pages - 1; p >= 0; --p)
      m_pageTabs.Add({.slot = kFirstPageTabSlot + p,
                      .picture = kPageTabs[p],
                      .x = kPageTabX,
                      .y = kPageTabY,
                      .item = kFirstPageTabItem + p});
  }

 protected:
  void Show() override {
    UnloadSlots(m_engine, kFirstSlot, kLastSlot);
    ShowButton(m_engine, kBackgroundSlot, kBackground, 0, 0);
    const bool fraction = m_host.DebugMode() || AllUnlocked(m_engine);
    const auto& cells = Tables(m_engine).gallery[size_t(m_page)];
    // A page without cells needs no sheet.
    if (std::any_of(cells.begin(), cells.end(), [](auto& c) { return !c.variants.empty(); }))
      LoadSheet(m_engine, SheetName(m_page));
    for (int i = 0; i < kCells; ++i) {
      const GalleryCell& cell = cells[size_t(i)];
      m_unlocked[size_t(i)] = false;
      if (cell.variants.empty()) continue;
      const Tally t = CountCell(m_engine, cell);
      m_unlocked[size_t(i)] = t.seen > 0;
      if (Sprite* sprite = MakeCell(m_engine, kFirstCellSlot + i, i))
        sprite->SetFrame(t.seen > 0 ? kLit : kNormal);
      ShowLabel(m_engine, kFirstCountSlot + i, CountText(t.seen, t.total, fraction), CellX(i),
                CellY(i));
    }
    if (Sprite* sheet = Slot(m_engine, kSheetSlot)) sheet->Unload();
    ShowPercentage(m_engine, OverallPercentage(m_engine), kFirstDigitSlot);
    m_pageTabs.PutAll(kFirstPageTabItem + m_page);
    ShowTabs();
    for (int a = 0; a < 4; ++a) {
      Sprite* arrow =
          ShowButton(m_engine, kFirstArrowSlot + a, kArrows[a].picture, kArrows[a].x, kArrows[a].y);
      if (!arrow) continue;
      arrow->SetFrameDelay(2);
      arrow->SetPingPong(true);
      arrow->RunAnimation();
      arrow->SetVisible(false);
    }
  }

  int RoomItemAt(int x, int y) override {
    if (const int tab = m_pageTabs.At(x, y); tab != kNoItem) return tab;
    for (int i = 0; i < kCells; ++i)
      if (m_unlocked[size_t(i)] && CellBox(i).Contains(x, y)) return kFirstCellItem + i;
    return kNoItem;
  }

  void RoomAreas(std::vector<ItemArea>& areas) override {
    m_pageTabs.Areas(areas);
    for (int i = 0; i < kCells; ++i)
      if (m_unlocked[size_t(i)]) areas.push_back({kFirstCellItem + i, CellBox(i)});
  }

  void RoomHighlight(int item) override {
    m_pageTabs.Forget();
    m_pageTabs.Light(item);
    for (int i = 0; i < kCells; ++i)
      if (Sprite* cell = Slot(m_engine, kFirstCellSlot + i); cell && m_unlocked[size_t(i)])
        cell->SetFrame(item == kFirstCellItem + i ? kSelected : kLit);
  }

  std::optional<int> Act(int item) override {
    if (item >= kFirstPageTabItem && item < kFirstPageTabItem + m_pages) {
      m_page = item - kFirstPageTabItem;
      Show();
      Refresh();
    } else if (item >= kFirstCellItem && item < kFirstCellItem + kCells) {
      if (!View(item - kFirstCellItem)) return kClosing;
      Refresh();
    }
    return std::nullopt;
  }

  void TurnPage(int by) override {
    m_page = (m_page + by % m_pages + m_pages) % m_pages;
    Show();
    Refresh();
  }

  bool ClearsOnReturnToTitle() const override { return false; }

 private:
  // The seen pictures of a cell one after the other; false when the window closes.
  bool View(int cell) {
    std::vector<std::string> pictures;
    for (const ExtrasVariant& v : Tables(m_engine).gallery[size_t(m_page)][size_t(cell)].variants)
      if (Seen(m_engine, v.flag)) pictures.push_back(v.picture);
    if (pictures.empty()) return true;
    // The picture is alone on the stage: besides the extras' own slots, whatever the
    // title left under them (a message window its script defined) is hidden too.
    HiddenStage hidden(m_engine);
    hidden.Hide(slot::kBackground + 1, kLastSlot);
    Sprite* picture = Slot(m_engine, slot::kBackground);
    const bool open = !picture || Viewer(m_engine, *picture, pictures).Run();
    if (picture) picture->Unload();
    hidden.Restore();
    m_host.Input().Consume();
    return open;
  }

  const int m_pages;  // 1..6
  int m_page;
  ButtonList m_pageTabs;
  std::array<bool, kCells> m_unlocked{};
};

}  // namespace

int RunGallery(ScriptEngine& e, int page) {
  Gallery gallery(e, (page % kPages + kPages) % kPages);
  return gallery.Run();
}

}  // namespace vizido::extras
