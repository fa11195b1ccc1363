// font_form.h -- the message font dialog: a face from the installed Japanese faces
// and a style
#pragma once

#include <string>
#include <vector>

#include "app/forms/entry_forms.h"
#include "forms/form.h"

namespace vizido::forms {

// Modal. Style codes as the settings keep them: 0 none, 1 bold, 2 italic,
// 3 bold italic. A choice with underline keeps the old code, as the original's
// dialog did for any style it had no code for.
class FontForm : public DialogForm {
 public:
  // `faces_sjis`: the faces offered, in order; `face_sjis`, `style`: the current ones.
  FontForm(std::vector<std::string> faces_sjis, std::string face_sjis, int style);

  const std::string& Face() const { return m_face; }
  int Style() const { return m_style; }

 protected:
  void OnShow() override;
  void Pressed(Control& control) override;

 private:
  std::string m_face;
  int m_style;
};

}  // namespace vizido::forms
