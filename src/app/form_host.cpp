// form_host.cpp -- opening, closing and scripted input of the forms over the game
#include "app/form_host.h"

#include <algorithm>
#include <charconv>

#include "base/sjis.h"

namespace vizido {

using platform::ReportKind;

namespace {
// These report texts are logged under a form's caption when it opens and when it closes.
constexpr std::string_view kOpened = "open";
constexpr std::string_view kClosed = "close";
}  // namespace

// Forms are tracked by address, so a form already open is neither added again nor reported twice.
// Appending a form makes it the new Top.
void FormHost::Open(forms::Form& form) {
  if (std::find(m_open.begin(), m_open.end(), &form) != m_open.end()) return;
  m_open.push_back(&form);
  m_reporter.Report(ReportKind::Form, form.Caption(), kOpened);
  form.Open();
}

// The form is removed from the list before Closed is called, so it is no longer listed while it
// handles its closing.
void FormHost::Close(forms::Form& form) {
  auto at = std::find(m_open.begin(), m_open.end(), &form);
  if (at == m_open.end()) return;
  m_open.erase(at);
  form.Closed();
  m_reporter.Report(ReportKind::Form, form.Caption(), kClosed);
}

// Forms are collected first and closed afterwards, because Close erases from m_open and would
// invalidate this loop's iterators.
bool FormHost::CloseFinishedModeless() {
  std::vector<forms::Form*> finished;
  for (forms::Form* form : m_open)
    if (!form->Modal() && form->CloseRequested()) finished.push_back(form);
  for (forms::Form* form : finished) Close(*form);
  return !finished.empty();
}

bool FormHost::ModalOpen() const {
  return std::any_of(m_open.begin(), m_open.end(),
                     [](const forms::Form* form) { return form->Modal(); });
}

std::vector<forms::Form*> FormHost::Modeless() const {
  std::vector<forms::Form*> modeless;
  for (forms::Form* form : m_open)
    if (!form->Modal()) modeless.push_back(form);
  return modeless;
}

// Only the topmost form is addressed. Edit controls take the text converted from UTF-8. Every
// other control needs the whole value to parse as a decimal int: "12" is taken, while "12a" and ""
// are refused.
FormInput FormHost::Set(std::string_view name, std::string_view value_utf8) {
  forms::Form* form = Top();
  if (!form) return FormInput::NoForm;
  const forms::Control* control = form->Find(name);
  if (!control) return FormInput::Refused;
  if (control->kind == forms::ControlKind::Edit)
    return form->SetText(name, Utf8ToSjis(value_utf8)) ? FormInput::Taken : FormInput::Refused;
  int value = 0;
  auto [end, error] =
      std::from_chars(value_utf8.data(), value_utf8.data() + value_utf8.size(), value);
  if (error != std::errc() || end != value_utf8.data() + value_utf8.size())
    return FormInput::Refused;
  return form->Set(name, value) ? FormInput::Taken : FormInput::Refused;
}

FormInput FormHost::Press(std::string_view name) {
  forms::Form* form = Top();
  if (!form) return FormInput::NoForm;
  return form->Press(name) ? FormInput::Taken : FormInput::Refused;
}

}  // namespace vizido
