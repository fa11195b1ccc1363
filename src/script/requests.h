// requests.h -- what the window, the menus and the keys ask of the screen or wait that
// runs: typed requests queued for the loop that serves them
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vizido {

enum class Request : uint8_t {
  Quit,           // the window is closing: every loop leaves, none takes it
  ReturnToTitle,  // the player said yes to the title question
  ReturnToMenu,   // a recollection's exit button: back to the extras
  QuickSave,
  QuickLoad,
  LastChoice,
  CloseBacklog,   // the context menu's close item over the backlog
  CloseSaveLoad,  // the same over the save/load screen
  RebuildFonts,   // a font was chosen in the dialog: text drawn from now on takes it
  ReloadScript,   // debug mode: the running script changed on disk, or F5 asked
};
inline constexpr size_t kRequestKinds = static_cast<size_t>(Request::ReloadScript) + 1;

// Pending requests in the order they came; a request that is pending already is not
// queued twice. The loop that serves a request takes it; the others look at it.
class RequestQueue {
 public:
  void Post(Request request) {
    if (!Pending(request)) m_queue[m_count++] = request;
  }
  bool Pending(Request request) const {
    for (size_t i = 0; i < m_count; ++i)
      if (m_queue[i] == request) return true;
    return false;
  }
  // Removes the request; true when it was pending.
  bool Take(Request request) {
    for (size_t i = 0; i < m_count; ++i)
      if (m_queue[i] == request) {
        for (size_t k = i + 1; k < m_count; ++k) m_queue[k - 1] = m_queue[k];
        --m_count;
        return true;
      }
    return false;
  }
  size_t Count() const { return m_count; }

 private:
  std::array<Request, kRequestKinds> m_queue{};
  size_t m_count = 0;
};

}  // namespace vizido
