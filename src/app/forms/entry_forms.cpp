// entry_forms.cpp -- the name and comment entry forms
#include "app/forms/entry_forms.h"

#include <algorithm>
#include <cstdio>

#include "base/sjis.h"
#include "base/texts.h"

namespace vizido::forms {

namespace {
// The two bytes of the full-width space; ToFullWidth uses them to emit it and FilterName to drop
// it.
constexpr uint8_t kFullWidthSpaceLead = 0x81, kFullWidthSpaceTrail = 0x40;

// Half-width katakana as the input method gives them: single bytes of CP932.
constexpr uint8_t kFirstKana = 0xA1, kLastKana = 0xDF;
constexpr uint8_t kVoicedMark = 0xDE, kSemiVoicedMark = 0xDF;
constexpr uint8_t kKanaU = 0xB3, kKanaKa = 0xB6, kKanaTo = 0xC4, kKanaHa = 0xCA, kKanaHo = 0xCE;
constexpr uint16_t kFullWidthVu = 0x8394;

// CP932 lead bytes are 0x81..0x9F and 0xE0 upward; the single-byte half-width katakana range
// 0xA1..0xDF lies between the two.
bool IsCp932Lead(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0; }

// The tables hold two bytes per character, so entry i is at bytes 2i and 2i+1.
std::string_view FullWidthOf(std::string_view table, size_t index) {
  return table.substr(2 * index, 2);
}

// Writes a 16-bit code high byte first, the order in which Shift-JIS stores it.
void AppendCode(std::string& out, uint16_t code) {
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// A full-width katakana with the voiced marks that followed its half-width form; returns
// how many marks it took.
size_t AppendKana(std::string& out, uint8_t kana, uint8_t next) {
  // Kana bytes start at kFirstKana, so 0xA1 maps to table entry 0.
  const std::string_view full = FullWidthOf(text::kFullWidthKana, kana - kFirstKana);
  const auto code =
      static_cast<uint16_t>(static_cast<uint8_t>(full[0]) << 8 | static_cast<uint8_t>(full[1]));
  // In Shift-JIS a voiced katakana follows its plain one, a semi-voiced one that.
  const bool voiceable =
      (kana >= kKanaKa && kana <= kKanaTo) || (kana >= kKanaHa && kana <= kKanaHo);
  // The voiced form is the next code, code + 1. Returning 1 makes ToFullWidth skip the mark byte
  // this call consumed.
  if (next == kVoicedMark && voiceable) {
    AppendCode(out, static_cast<uint16_t>(code + 1));
    return 1;
  }
  // U lies outside the voiceable ranges, so its voiced form is the fixed kFullWidthVu code.
  if (next == kVoicedMark && kana == kKanaU) {
    AppendCode(out, kFullWidthVu);
    return 1;
  }
  // Only HA..HO take the semi-voiced mark, whose form is at code + 2.
  if (next == kSemiVoicedMark && kana >= kKanaHa && kana <= kKanaHo) {
    AppendCode(out, static_cast<uint16_t>(code + 2));
    return 1;
  }
  // Any other pairing emits the plain form and consumes nothing. The mark, which lies in the kana
  // range itself, then gets its own full-width form on the next pass.
  out += full;
  return 0;
}

// Passes up to three ints to a format taken from the text table; snprintf ignores the ones the
// format does not use, and the output is cut at 127 bytes.
std::string Formatted(std::string_view format, int a, int b = 0, int c = 0) {
  char line[128];
  std::snprintf(line, sizeof line, std::string(format).c_str(), a, b, c);
  return line;
}
}  // namespace

// Works through the text byte by byte. For example, "A1" becomes two full-width characters, taken
// from the ASCII table at indexes 32 and 16, and a half-width KA followed by the voiced mark
// becomes one character.
std::string ToFullWidth(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<uint8_t>(text[at]);
    // A lead byte with no byte after it falls through to the later branches, matches none of them
    // and is copied as it is.
    if (IsCp932Lead(byte) && at + 1 < text.size()) {
      out.append(text, at, 2);
      ++at;
    } else if (byte == ' ') {
      AppendCode(out, kFullWidthSpaceLead << 8 | kFullWidthSpaceTrail);
    } else if (byte > ' ' && byte <= '~') {
      out += FullWidthOf(text::kFullWidthAscii, byte - '!');
    } else if (byte >= kFirstKana && byte <= kLastKana) {
      // 0 stands for "no next byte" at the end of the text and matches neither mark.
      const uint8_t next = at + 1 < text.size() ? static_cast<uint8_t>(text[at + 1]) : 0;
      at += AppendKana(out, byte, next);
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

// Skips single bytes one at a time and keeps double-byte pairs, except the full-width space. Lead
// bytes are judged here by IsLeadByte, not by the IsCp932Lead that ToFullWidth uses.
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

// The limit counts kept bytes, so dropped backslashes cost nothing. A character that would pass 56
// bytes ends the walk: 55 kept bytes followed by a double-byte character give 55 bytes, not 57. A
// lone lead byte at the end is dropped.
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
  // Starts with room for kDefaultMaxCharacters two-byte characters; OnShow resizes it from
  // m_maxCharacters.
  Add({.name = "EdName", .kind = ControlKind::Edit, .maxBytes = 2 * kDefaultMaxCharacters});
  Add({.name = "LbLimit", .kind = ControlKind::Label});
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
  // kMaxNameBytes / 2 is 127, so 200 becomes 127 and 0 becomes 1.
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
  // Enables OK and replaces any refusal text with the plain limit line.
  SetEnabled("BtOk", true);
  ShowLimit(Refusal::None);
}

// The limit and how much of it is used; what was refused, until the next change.
void NameForm::ShowLimit(Refusal refusal) {
  Control* label = FindMutable("LbLimit");
  // Counts characters as bytes / 2, which holds because the name filter keeps only double-byte
  // characters.
  const auto held = static_cast<int>(Find("EdName")->text.size() / 2);
  switch (refusal) {
    case Refusal::None:
      label->caption = Formatted(text::kNameLimit, m_maxCharacters, held, m_maxCharacters);
      break;
    case Refusal::TooLong:
      label->caption = Formatted(text::kNameTooLong, m_maxCharacters);
      break;
    case Refusal::NotFullWidth:
      label->caption = std::string(text::kNameNotFullWidth);
      break;
  }
  // alert marks the label while a refusal is shown.
  label->alert = refusal != Refusal::None;
}

void NameForm::Typed(Control& edit, std::string_view typed_sjis) {
  if (edit.name != "EdName") return;
  const std::string full = ToFullWidth(typed_sjis);
  const std::string kept = FilterName(full);
  // Judges the whole typed text. Passing the limit after filtering takes precedence over
  // characters the filter dropped. A typed space becomes the full-width space, which the filter
  // removes, so "A B" gives NotFullWidth. The result waits in m_refusal until Changed shows it.
  m_refusal = kept.size() > static_cast<size_t>(edit.maxBytes) ? Refusal::TooLong
              : kept.size() < full.size()                      ? Refusal::NotFullWidth
                                                               : Refusal::None;
}

void NameForm::OnShow() {
  ResetResult();
  // The edit's limit follows the maximum set before showing, at two bytes per character.
  FindMutable("EdName")->maxBytes = 2 * m_maxCharacters;
  ShowText(m_currentName);
}

// Half-width letters, digits and katakana become full-width as they are typed; then
// the filter, then the limit, which refuses what would pass it.
std::string NameForm::Kept(const Control& edit, std::string_view text_sjis) const {
  if (edit.name != "EdName") return Form::Kept(edit, text_sjis);
  // The max with 0 keeps a negative maxBytes from becoming a huge size_t.
  return std::string(CutToBytes(FilterName(ToFullWidth(text_sjis)),
                                static_cast<size_t>(std::max(edit.maxBytes, 0))));
}

void NameForm::Changed(Control& control) {
  if (control.name != "EdName") return;
  // OK stays disabled while the edit is empty.
  SetEnabled("BtOk", !control.text.empty());
  ShowLimit(m_refusal);
}

void NameForm::Pressed(Control& control) {
  if (control.name == "BtDefault") {
    ShowText(m_defaultName);
  } else if (control.name == "BtOk") {
    // Only OK replaces the current name; a cancel leaves the value that SetCurrentName gave.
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
  // Used selects the overwrite wording; any other slot gets the save wording.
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
  // Clears the mark so the player starts from an empty edit, while a real comment stays in place
  // for editing.
  if (edit->text == kNoCommentMark) edit->text.clear();
}

std::string CommentForm::Kept(const Control& edit, std::string_view text_sjis) const {
  std::string kept = Form::Kept(edit, text_sjis);
  // The base form's Kept runs first; the comment filter is applied to the comment edit only.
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
