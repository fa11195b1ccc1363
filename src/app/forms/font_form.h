// font_form.h -- the message font dialog: a face from the installed Japanese faces
// and a style
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/forms/entry_forms.h"
#include "forms/form.h"

namespace vizido::forms {

// The sample text drawn in a face and style, and the face that drew it (a stand-in
// when the one asked for is not installed).
struct FontSample {
  std::shared_ptr<const Picture> picture{};
  std::string family_sjis{};
  bool exact = true;
};
using SampleMaker = std::function<FontSample(std::string_view face_sjis, int style)>;

// Modal. Style codes as the settings keep them: 0 none, 1 bold, 2 italic,
// 3 bold italic. A choice with underline keeps the old code, as the original's
// dialog did for any style it had no code for.
class FontForm : public DialogForm {
 public:
  // `faces_sjis`: the faces offered, in order; `face_sjis`, `style`: the current ones.
  // The current face is offered first when it is not among them, so the dialog opens
  // showing it. `make_sample` draws the sample; without it the sample is its text.
  FontForm(std::vector<std::string> faces_sjis, std::string face_sjis, int style,
           SampleMaker make_sample = {});

  const std::string& Face() const { return m_face; }
  int Style() const { return m_style; }

 protected:
  void OnShow() override;
  void Changed(Control& control) override;
  void Pressed(Control& control) override;

 private:
  // The sample follows the face and style chosen, before OK takes them.
  void ShowSample();

  std::string m_face;
  int m_style;
  SampleMaker m_makeSample;
};

}  // namespace vizido::forms
