// command.h -- what a command handler is given: its table row and a reader of its
// argument words, and the one result type of every statement
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/command_table.h"

namespace vizido {

class ScriptEngine;

// Whether the run goes on after a statement or a wait, or ends (the window
// closes, a recollection returns, a wait is cut short by closing).
enum class Flow : uint8_t { Stop, Continue };

// The argument reader a handler gets. The dispatcher has stepped over the
// command word already; every read steps over the word it returns.
class Command {
 public:
  static constexpr size_t kArgumentSize = 64;

  // Made while the script stands at the command word.
  Command(ScriptEngine& engine, const CommandRow& row);

  const CommandRow& Row() const { return m_row; }
  // Where the command word starts in the script.
  int32_t Start() const { return m_start; }
  // The next word as written (at most max - 1 bytes).
  std::string Word(size_t max = kArgumentSize);
  // The next word evaluated as an expression.
  int32_t Number();
  // Whether another word stands on the command's own line (a comment ends it).
  bool HasWordOnLine() const;
  // Reads what the row's argument shape leaves unread, on the command's own
  // line only, so that a missing argument never swallows the next statement.
  void SkipRest();
  // How many words the handler has read.
  int WordsRead() const { return m_read; }

 private:
  ScriptEngine& m_engine;
  const CommandRow& m_row;
  int32_t m_start = 0;
  int m_read = 0;
};

// A bound handler: a function over a module's state (or none) and the engine.
struct CommandHandler {
  void* module = nullptr;
  Flow (*call)(void* module, ScriptEngine& engine, Command& command) = nullptr;

  explicit operator bool() const { return call != nullptr; }
  Flow operator()(ScriptEngine& engine, Command& command) const {
    return call(module, engine, command);
  }
};

// Fills the handler slots of the command families. Modules bind free functions
// that take the module's own state first, so handlers need no lookup. A family
// has one owner: a second binding is refused and kept for the caller to report.
class CommandBinder {
 public:
  // `owners` holds the name of each slot's binder; `binder` is the one binding now.
  CommandBinder(CommandHandler* slots, std::string_view* owners, std::string_view binder)
      : m_slots(slots), m_owners(owners), m_binder(binder) {}

  template <auto Handler, typename Module>
  void Bind(CommandFamily family, Module& module) {
    Take(family, {&module, [](void* m, ScriptEngine& e, Command& c) -> Flow {
                    return Handler(*static_cast<Module*>(m), e, c);
                  }});
  }

  template <auto Handler>
  void Bind(CommandFamily family) {
    Take(family,
         {nullptr, [](void*, ScriptEngine& e, Command& c) -> Flow { return Handler(e, c); }});
  }

  // The families this binder found bound by another, in the order it tried them.
  const std::vector<CommandFamily>& Refused() const { return m_refused; }

 private:
  void Take(CommandFamily family, CommandHandler handler) {
    const auto at = static_cast<size_t>(family);
    if (m_slots[at]) {
      m_refused.push_back(family);
      return;
    }
    m_slots[at] = handler;
    m_owners[at] = m_binder;
  }

  CommandHandler* m_slots;
  std::string_view* m_owners;
  std::string_view m_binder;
  std::vector<CommandFamily> m_refused;
};

}  // namespace vizido
