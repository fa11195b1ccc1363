// font_form.cpp -- the message font dialog's controls and its answer
#include "app/forms/font_form.h"

#include <algorithm>

#include "base/texts.h"

namespace vizido::forms {

namespace {
// The name of the style radio group; Changed compares control.group with it to redraw the sample
// when a style is clicked.
constexpr const char* kStyleGroup = "style";
}  // namespace

// The style is clamped to 0..3, the indexes of the four radios, so 7 becomes 3.
FontForm::FontForm(std::vector<std::string> faces_sjis, std::string face_sjis, int style,
                   SampleMaker make_sample)
    : DialogForm("TFontDialog", std::string(text::kFontFormCaption)),
      m_face(std::move(face_sjis)),
      m_style(std::clamp(style, 0, 3)),
      m_makeSample(std::move(make_sample)) {
  // A current face missing from the list is put first, so that OnShow can select it; an empty face
  // is never added.
  if (!m_face.empty() &&
      std::find(faces_sjis.begin(), faces_sjis.end(), m_face) == faces_sjis.end())
    faces_sjis.insert(faces_sjis.begin(), m_face);
  Add({.name = "LbFace", .kind = ControlKind::Label, .caption = std::string(text::kFontFaceLabel)});
  Add({.name = "CBoxFace",
       .kind = ControlKind::Combo,
       .value = -1,
       .items = std::move(faces_sjis)});
  const std::string_view styles[] = {text::kFontRegular, text::kFontBold, text::kFontItalic,
                                     text::kFontBoldItalic};
  const char* names[] = {"RbRegular", "RbBold", "RbItalic", "RbBoldItalic"};
  // Radio i stands for style i: regular, bold, italic, bold italic.
  for (int i = 0; i < 4; ++i)
    Add({.name = names[i],
         .kind = ControlKind::Radio,
         .caption = std::string(styles[i]),
         .group = kStyleGroup});
  Add({.name = "CbUnderline",
       .kind = ControlKind::Check,
       .caption = std::string(text::kFontUnderline)});
  Add({.name = "PbSample",
       .kind = ControlKind::Picture,
       .caption = std::string(text::kFontSample)});
  // Stays hidden until a sample reports that it is not exact.
  Add({.name = "LbStandIn", .kind = ControlKind::Label, .visible = false});
  Add({.name = "BtOk", .kind = ControlKind::Button, .caption = std::string(text::kOkButton)});
  Add({.name = "BtCansel",
       .kind = ControlKind::Button,
       .caption = std::string(text::kCancelButton)});
}

void FontForm::OnShow() {
  ResetResult();
  const auto& faces = Find("CBoxFace")->items;
  auto at = std::find(faces.begin(), faces.end(), m_face);
  // -1 leaves the combo with no selection when the face is not in the list.
  SetValue("CBoxFace", at == faces.end() ? -1 : static_cast<int>(at - faces.begin()));
  SelectRadio(kStyleGroup, m_style);
  // The underline box is cleared on every showing.
  SetValue("CbUnderline", 0);
  ShowSample();
}

void FontForm::Changed(Control& control) {
  if (control.name == "CBoxFace" || control.group == kStyleGroup) ShowSample();
}

void FontForm::ShowSample() {
  if (!m_makeSample) return;
  const Control* face = Find("CBoxFace");
  // With no combo selection the sample uses m_face; a negative radio index counts as style 0.
  const std::string& chosen =
      face->value >= 0 ? face->items[static_cast<size_t>(face->value)] : m_face;
  FontSample sample = m_makeSample(chosen, std::max(RadioIndex(kStyleGroup), 0));
  FindMutable("PbSample")->picture = std::move(sample.picture);
  SetVisible("LbStandIn", !sample.exact);
  SetCaption("LbStandIn", std::string(text::kFontStandIn) + sample.family_sjis);
}

void FontForm::Pressed(Control& control) {
  if (control.name == "BtCansel") {
    Cancel();
    return;
  }
  if (control.name != "BtOk") return;
  const Control* face = Find("CBoxFace");
  // The face changes only when the combo has a selection.
  if (face->value >= 0) m_face = face->items[static_cast<size_t>(face->value)];
  if (ValueOf("CbUnderline") == 0) m_style = std::max(RadioIndex(kStyleGroup), 0);
  Finish(ModalResult::Ok);
}

}  // namespace vizido::forms
