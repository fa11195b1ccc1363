// context_menu.h -- the game window's context menu: its items in order, which of
// them show in which state, and the requests its items raise for the engine
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/main_menu.h"
#include "script/screen.h"

namespace vizido::forms {

// What picking an item asks of the engine, which acts on it at its next poll.
enum class MenuRequest : uint8_t {
  ToggleMessageWindow,
  CloseBacklog,
  CloseSaveLoad,
  QuickLoad,
  QuickSave,
  NextChoice,
  LastChoice,
  Options,
  ToggleDisplay,
  ReturnToTitle,
  Exit,
  NowLine,
  DebugCopy,
  Editor,
  Flags,
  Jump,
  NextScript,
  DebugRoot,
  DebugSelect,
  Omake,
};

struct MenuItem {
  std::string name{};     // "CmHide", "N1" for separators
  std::string caption{};  // Shift-JIS, '&' before the access key
  std::optional<MenuRequest> request{};
  bool separator = false;
  bool debugOnly = false;
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  std::string parent{};  // the item whose submenu holds it; empty: the menu itself
};

// What the menu shows depends on besides where the player is.
struct MenuContext {
  bool debugMode = false;
  bool windowShown = true;  // the message window
  // The check marks of the debug switches.
  bool ignoreBranches = false, autoSelect = false, extrasAll = false;
  // The main menu's states, which the twins of its items follow.
  MainMenuState mainMenu{};
};

class ContextMenu {
 public:
  static constexpr std::string_view kName = "PopupMenu1";

  ContextMenu();

  // Runs each time the menu opens: visibility by mode, by where the player is (the
  // backlog, the save/load screen; no return to the title from the title) and by state,
  // captions, checks.
  void Prepare(const MenuContext& context, const ScreenStack& screens);

  const std::vector<MenuItem>& Items() const { return m_items; }
  const MenuItem* Find(std::string_view name) const;
  // The lines of the menu as shown: visible items of the menu itself, with no
  // separator first, last or after another (the menu drops those).
  std::vector<const MenuItem*> Shown() const;
  // The names of the visible items in order, separated by spaces (separators left out).
  std::string ShownNames() const;

  // The player picked an item. False (and nothing raised) for an item that is
  // unknown, hidden, disabled or a separator.
  bool Pick(std::string_view name);
  // The requests raised since the last call, in the order they were raised.
  std::vector<MenuRequest> TakeRequests();

 private:
  MenuItem* FindMutable(std::string_view name);
  void Show(std::string_view name, bool visible);

  std::vector<MenuItem> m_items;
  std::vector<MenuRequest> m_requests;
};

}  // namespace vizido::forms
