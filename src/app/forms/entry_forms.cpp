// entry_forms.cpp -- the name and comment entry forms
#include "app/forms/entry_forms.h"

#include <algorithm>

#include "base/sjis.h"
#include "base/texts.h"

namespace vizido::forms {

namespace {
constexpr uint8_t kFullWidthSpaceLead = 0x81, kFullWidthSpaceTrail = 0x40;
}  // namespace

std::string FilterName(std::string_view text) {
  std::string kept;
  for (size_t at = 0; at < text.size();) {
    auto lead = static_cast<uint8_t>(text[at]);
    if (!IsLeadByte(lead)) {
      ++at;
      continue;
    }
    if (at + 1 >= text.size()) break;  // a lead byte without its partner is no character
    auto trail = static_cast<uint8_t>(text[at + 1]);
    if (lead != kFullWidthSpaceLead || trail != kFullWidthSpaceTrail) kept.append(text, at, 2);
    at += 2;
  }
  return kept;
}

std::string FilterComment(std::string_view text) {
  std::string kept;
  for (size_t at = 0; at < text.size();) {
    bool double_byte = IsLeadByte(static_cast<uint8_t>(text[at]));
    size_t length = double_byte ? 2 : 1;
    if (kept.size() + length > CommentForm::kMaxCommentBytes) break;
    if (double_byte && at + 1 >= text.size()) break;
    if (double_byte || text[at] != '\\') kept.append(text, at, length);
    at += length;
  }
  return kept;
}

NameForm::NameForm() : DialogForm("TNameForm", std::string(text::kNameFormCaption)) {
  Add({.name = "EdName", .kind = ControlKind::Edit, .maxBytes = 2 * kDefaultMaxCharacters});
  Add({.name = "BtDefault",
       .kind = ControlKind::Button,
       .caption = std::string(text::kNameDefaultButton)});
  Add({.name = "BtOk", .kind = ControlKind::Button, .caption = std::string(text::kOkButton)});
  Add({.name = "BtCansel",
       .kind = ControlKind::Button,
       .caption = std::string(text::kCancelButton)});
  SetInitialFocus("EdName");
  SetDefaultButton("BtOk");
}

void NameForm::SetMaxCharacters(int count) {
  m_maxCharacters = std::clamp(count, 1, static_cast<int>(kMaxNameBytes / 2));
}

void NameForm::SetDefaultName(std::string_view name) {
  m_defaultName = CutToBytes(name, kMaxNameBytes);
}

void NameForm::SetCurrentName(std::string_view name) {
  m_currentName = CutToBytes(name, kMaxNameBytes);
}

void NameForm::ShowText(std::string_view text_sjis) {
  Control* edit = FindMutable("EdName");
  edit->text = CutToBytes(text_sjis, static_cast<size_t>(edit->maxBytes));
  SetEnabled("BtOk", true);
}

void NameForm::OnShow() {
  ResetResult();
  FindMutable("EdName")->maxBytes = 2 * m_maxCharacters;
  ShowText(m_currentName);
}

// Cut to the edit's limit first, as the edit refuses typing past it, then filtered.
std::string NameForm::Kept(const Control& edit, std::string_view text_sjis) const {
  std::string kept = Form::Kept(edit, text_sjis);
  return edit.name == "EdName" ? FilterName(kept) : kept;
}

void NameForm::Changed(Control& control) {
  if (control.name == "EdName") SetEnabled("BtOk", !control.text.empty());
}

void NameForm::Pressed(Control& control) {
  if (control.name == "BtDefault") {
    ShowText(m_defaultName);
  } else if (control.name == "BtOk") {
    m_currentName = Find("EdName")->text;
    Finish(ModalResult::Ok);
  } else if (control.name == "BtCansel") {
    Cancel();
  }
}

CommentForm::CommentForm() : DialogForm("TComForm", std::string(text::kCommentFormCaption)) {
  Add({.name = "Label1",
       .kind = ControlKind::Label,
       .caption = std::string(text::kCommentOverwriteLabel)});
  Add({.name = "Label2",
       .kind = ControlKind::Label,
       .caption = std::string(text::kCommentNoSaveLabel)});
  Add({.name = "Label3", .kind = ControlKind::Label, .caption = std::string(text::kCommentLabel)});
  Add({.name = "EdComment", .kind = ControlKind::Edit, .maxBytes = kMaxCommentBytes});
  Add({.name = "BtOk", .kind = ControlKind::Button, .caption = std::string(text::kOkButton)});
  Add({.name = "BtCansel",
       .kind = ControlKind::Button,
       .caption = std::string(text::kCancelButton)});
  SetInitialFocus("EdComment");
  SetDefaultButton("BtOk");
}

void CommentForm::SetSlot(Slot slot) {
  SetCaption("Label1", slot == Slot::Used ? text::kCommentOverwriteLabel : text::kCommentSaveLabel);
}

void CommentForm::SetComment(std::string_view comment) {
  // The mark passes unfiltered so that showing can recognise it.
  FindMutable("EdComment")->text =
      comment == kNoCommentMark ? std::string(comment) : FilterComment(comment);
}

void CommentForm::OnShow() {
  ResetResult();
  Control* edit = FindMutable("EdComment");
  if (edit->text == kNoCommentMark) edit->text.clear();
}

std::string CommentForm::Kept(const Control& edit, std::string_view text_sjis) const {
  std::string kept = Form::Kept(edit, text_sjis);
  return edit.name == "EdComment" ? FilterComment(kept) : kept;
}

void CommentForm::Pressed(Control& control) {
  if (control.name == "BtOk") {
    m_resultComment = Find("EdComment")->text;
    Finish(ModalResult::Ok);
  } else if (control.name == "BtCansel") {
    Cancel();
  }
}

}  // namespace vizido::forms
