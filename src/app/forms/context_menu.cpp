// context_menu.cpp -- the context menu's items and the state table that prepares it
#include "app/forms/context_menu.h"

#include <utility>

#include "base/texts.h"

namespace vizido::forms {
namespace {

using R = MenuRequest;

// An item with no request can still be picked; Pick then accepts it without queuing anything.
MenuItem Item(std::string_view name, std::string_view caption, std::optional<R> request) {
  return {.name = std::string(name), .caption = std::string(caption), .request = request};
}

MenuItem Separator(std::string_view name) { return {.name = std::string(name), .separator = true}; }

// Whether a debug item shows is decided in Prepare, which shows debug items only in debug mode.
MenuItem Debug(std::string_view name, std::string_view caption, R request) {
  MenuItem item = Item(name, caption, request);
  item.debugOnly = true;
  return item;
}

// Laid out hidden and disabled; the message window's drag mode is an option instead.
MenuItem Unused(std::string_view name, std::string_view caption, std::string_view parent = {}) {
  // An item with a parent is left out of Shown. It can only be picked while its parent is visible
  // and enabled, which Unused items never are.
  MenuItem item = Item(name, caption, std::nullopt);
  item.visible = false;
  item.enabled = false;
  item.parent = std::string(parent);
  return item;
}

// The state items and where each shows: backlog, save/load screen, message window shown.
struct StateRow {
  std::string_view name;
  bool backlog, saveLoad, windowShown, windowHidden;
};

// Prepare checks the backlog first, then the save/load screen, then whether the message window is
// shown. So CmQSave shows only with the window up outside both screens, and CmHide shows in both
// window states.
constexpr StateRow kStateTable[] = {
    {"CmHide", false, false, true, true},       {"CmLogClose", true, false, false, false},
    {"CmLoadClose", false, true, false, false}, {"CmQLoad", false, false, true, false},
    {"CmQSave", false, false, true, false},     {"CmNext", false, false, true, false},
    {"CmPrev", false, false, true, false},
};

}  // namespace

// The order of this list is the order of the menu. Separators with nothing shown between them are
// collapsed later by Shown.
ContextMenu::ContextMenu() {
  namespace t = text;
  m_items = {
      Item("MnNone", t::kMenuNone, std::nullopt),
      Item("CmHide", t::kMenuHide, R::ToggleMessageWindow),
      Item("CmLogClose", t::kMenuLogClose, R::CloseBacklog),
      Item("CmLoadClose", t::kMenuLoadClose, R::CloseSaveLoad),
      Separator("N1"),
      Item("CmQLoad", t::kMenuQuickLoad, R::QuickLoad),
      Item("CmQSave", t::kMenuQuickSave, R::QuickSave),
      Separator("N2"),
      Item("CmNext", t::kMenuNext, R::NextChoice),
      Item("CmPrev", t::kMenuPrev, R::LastChoice),
      Separator("N3"),
      Unused("MnWinDef", t::kMenuWindowDefault),
      Unused("CmWinDrag", t::kMenuWindowDrag),
      Unused("CmWinDragNone", t::kMenuWindowDragNone, "CmWinDrag"),
      Unused("CmWinDragFree", t::kMenuWindowDragFree, "CmWinDrag"),
      Unused("CmWinDragUpDown", t::kMenuWindowDragUpDown, "CmWinDrag"),
      Separator("N4"),
      Item("CmOption", t::kMenuOption, R::Options),
      Item("CmDisp", t::kMenuDisplay, R::ToggleDisplay),
      Separator("N5"),
      Item("CmTitle", t::kMenuTitle, R::ReturnToTitle),
      Item("CmExit", t::kMenuExit, R::Exit),
      Separator("N6"),
      Debug("CmNowLine", t::kMenuNowLine, R::NowLine),
      Debug("CmDebugCopy", t::kMenuDebugCopy, R::DebugCopy),
      Debug("CmEditor", t::kMenuEditor, R::Editor),
      Debug("CmFlag", t::kMenuFlag, R::Flags),
      Debug("CmJump", t::kMenuJump, R::Jump),
      Debug("CmNextScr", t::kMenuNextScript, R::NextScript),
      Debug("CmDebugRoot", t::kMenuDebugRoot, R::DebugRoot),
      Debug("CmDebugSelect", t::kMenuDebugSelect, R::DebugSelect),
      Debug("CmOmake", t::kMenuOmake, R::Omake),
  };
}

// Recomputes, each time it runs, the debug items' visibility, the state rows, the captions, the
// enabled flags and the check marks from the given context.
void ContextMenu::Prepare(const MenuContext& context, const ScreenStack& screens) {
  for (MenuItem& item : m_items)
    if (item.debugOnly) item.visible = context.debugMode;
  const Place here = screens.Here();
  for (const StateRow& row : kStateTable) {
    bool shown = here == Place::Backlog    ? row.backlog
                 : here == Place::SaveLoad ? row.saveLoad
                 : context.windowShown     ? row.windowShown
                                           : row.windowHidden;
    Show(row.name, shown);
  }
  // The caption follows the window: kMenuHide while the message window is shown, kMenuShow while
  // it is hidden.
  if (MenuItem* hide = FindMutable("CmHide"))
    hide->caption = context.windowShown ? text::kMenuHide : text::kMenuShow;
  // Return-to-title is disabled whenever the title menu lies anywhere in the screen stack.
  if (MenuItem* title = FindMutable("CmTitle")) title->enabled = !screens.Within(Place::TitleMenu);
  const MainMenuState& main = context.mainMenu;
  // The quick-load, quick-save, next and previous items take their enabled flags from the main
  // menu state. For quick load and previous, an empty caption falls back to the standard text.
  const struct {
    std::string_view name;
    bool enabled;
    std::string_view caption;
  } twins[] = {
      {"CmQLoad", main.quickLoad,
       main.quickLoadCaption.empty() ? std::string_view(text::kMenuQuickLoad)
                                     : main.quickLoadCaption},
      {"CmQSave", main.quickSave, text::kMenuQuickSave},
      {"CmNext", main.nextChoice, text::kMenuNext},
      {"CmPrev", main.lastChoice,
       main.lastChoiceCaption.empty() ? std::string_view(text::kMenuPrev) : main.lastChoiceCaption},
  };
  for (const auto& twin : twins) {
    if (MenuItem* item = FindMutable(twin.name)) {
      item->enabled = twin.enabled;
      item->caption = std::string(twin.caption);
    }
  }
  // The debug check marks mirror the context's toggles on every Prepare.
  if (MenuItem* root = FindMutable("CmDebugRoot")) root->checked = context.ignoreBranches;
  if (MenuItem* select = FindMutable("CmDebugSelect")) select->checked = context.autoSelect;
  if (MenuItem* omake = FindMutable("CmOmake")) omake->checked = context.extrasAll;
}

const MenuItem* ContextMenu::Find(std::string_view name) const {
  for (const MenuItem& item : m_items)
    if (item.name == name) return &item;
  return nullptr;
}

// Reuses Find's search. The cast only removes the const that this non-const call added.
MenuItem* ContextMenu::FindMutable(std::string_view name) {
  return const_cast<MenuItem*>(static_cast<const ContextMenu*>(this)->Find(name));
}

void ContextMenu::Show(std::string_view name, bool visible) {
  if (MenuItem* item = FindMutable(name)) item->visible = visible;
}

// Hidden items and items with a parent are dropped. A separator is skipped at the start or
// directly after another separator, and a trailing one is removed. For example, A, N3, N4, B, N6
// becomes A, N3, B.
std::vector<const MenuItem*> ContextMenu::Shown() const {
  std::vector<const MenuItem*> shown;
  for (const MenuItem& item : m_items) {
    if (!item.visible || !item.parent.empty()) continue;
    if (item.separator && (shown.empty() || shown.back()->separator)) continue;
    shown.push_back(&item);
  }
  if (!shown.empty() && shown.back()->separator) shown.pop_back();
  return shown;
}

// Names are joined by single spaces and separators are omitted, for example "CmHide CmOption".
std::string ContextMenu::ShownNames() const {
  std::string names;
  for (const MenuItem* item : Shown()) {
    if (item->separator) continue;
    if (!names.empty()) names += ' ';
    names += item->name;
  }
  return names;
}

// Refuses unknown names, separators, and hidden or disabled items. It also refuses a child whose
// parent is missing, hidden or disabled. An accepted pick queues its request until TakeRequests is
// called.
bool ContextMenu::Pick(std::string_view name) {
  const MenuItem* item = Find(name);
  if (!item || item->separator || !item->visible || !item->enabled) return false;
  if (!item->parent.empty()) {
    const MenuItem* holder = Find(item->parent);
    if (!holder || !holder->visible || !holder->enabled) return false;
  }
  if (item->request) m_requests.push_back(*item->request);
  return true;
}

// Hands back the queued requests in pick order and leaves the queue empty, so each request is
// taken only once.
std::vector<MenuRequest> ContextMenu::TakeRequests() { return std::exchange(m_requests, {}); }

}  // namespace vizido::forms
