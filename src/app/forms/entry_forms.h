// entry_forms.h -- the two small modal entry forms: the hero's name and a save comment
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/form.h"

namespace vizido::forms {

// How a modal form was closed.

// "名前の変更": the given or family name, full-width characters only (typed half-width
// ones become full-width). The caller sets
// the maximum, the default and the current name, shows it modally, then reads the
// current name, which only OK replaces.
class NameForm : public DialogForm {
 public:
  static constexpr int kDefaultMaxCharacters = 3;
  static constexpr size_t kMaxNameBytes = 255;  // default and current name

  NameForm();

  void SetMaxCharacters(int count);  // kept in 1..kMaxNameBytes / 2
  void SetDefaultName(std::string_view name_sjis);
  void SetCurrentName(std::string_view name_sjis);
  int MaxCharacters() const { return m_maxCharacters; }
  std::string Kept(const Control& edit, std::string_view text_sjis) const override;
  const std::string& DefaultName() const { return m_defaultName; }
  const std::string& CurrentName() const { return m_currentName; }

 protected:
  void OnShow() override;
  void Typed(Control& edit, std::string_view typed_sjis) override;
  void Changed(Control& control) override;
  void Pressed(Control& control) override;

 private:
  // What the last change of the edit could not take, said under it.
  enum class Refusal : uint8_t { None, TooLong, NotFullWidth };
  void ShowLimit(Refusal refusal);
  // Text put in by the caller or the default button is shown as given, cut to the
  // edit's limit; the filter is for what the player types.
  void ShowText(std::string_view text_sjis);

  int m_maxCharacters = kDefaultMaxCharacters;
  std::string m_defaultName, m_currentName;
  Refusal m_refusal = Refusal::None;
};

// "コメントの入力": the comment stored with a save slot. The caller puts the slot's
// comment in, shows it modally and saves only when the result is OK.
class CommentForm : public DialogForm {
 public:
  static constexpr size_t kMaxCommentBytes = 56;
  // The save screen's mark for a slot without a comment.
  static constexpr std::string_view kNoCommentMark = "\x01";

  CommentForm();

  void SetComment(std::string_view comment_sjis);
  // Over a save the first line says OK overwrites it; for an empty slot, that OK saves.
  enum class Slot : uint8_t { Empty, Used };
  void SetSlot(Slot slot);
  // The comment OK took, for the save code's comment buffer.
  const std::string& ResultComment() const { return m_resultComment; }
  std::string Kept(const Control& edit, std::string_view text_sjis) const override;

 protected:
  void OnShow() override;
  void Pressed(Control& control) override;

 private:
  std::string m_resultComment;
};

// What the name edit keeps of a text: its double-byte characters, except the
// full-width space.
std::string FilterName(std::string_view text_sjis);
// A typed text (CP932) with its half-width characters in their full-width forms: ASCII
// letters, digits, signs and the space; katakana with their voiced marks joined.
std::string ToFullWidth(std::string_view text_cp932);
// What the comment edit keeps: at most kMaxCommentBytes bytes without splitting a
// character, and no backslash.
std::string FilterComment(std::string_view text_sjis);

}  // namespace vizido::forms
