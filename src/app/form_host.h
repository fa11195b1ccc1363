// form_host.h -- the forms open over the game window, topmost last, and the
// report lines that say when each opened and closed
#pragma once

#include <string_view>
#include <vector>

#include "forms/form.h"
#include "platform/report.h"

namespace vizido {

// How an events-file line for a form was taken.
enum class FormInput : uint8_t { Taken, NoForm, Refused };

class FormHost {
 public:
  explicit FormHost(platform::Reporter& reporter) : m_reporter(reporter) {}

  // Opening an open form or closing a closed one does nothing.
  void Open(forms::Form& form);
  void Close(forms::Form& form);
  // Takes down the modeless forms that asked to close; true when one did.
  bool CloseFinishedModeless();

  forms::Form* Top() const { return m_open.empty() ? nullptr : m_open.back(); }
  bool ModalOpen() const;
  const std::vector<forms::Form*>& Forms() const { return m_open; }
  std::vector<forms::Form*> Modeless() const;

  // A scripted "set": numbers for sliders, combos, pages, checks and radios; the
  // text (UTF-8, kept in Shift-JIS) for edits.
  FormInput Set(std::string_view control, std::string_view value_utf8);
  FormInput Press(std::string_view control);

 private:
  platform::Reporter& m_reporter;
  std::vector<forms::Form*> m_open;
};

}  // namespace vizido
