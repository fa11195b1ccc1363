// engine_forms.cpp -- the forms over the game window and the context menu: opening,
// scripted input, the menu's preparation and what its items ask of the engine
#include <algorithm>
#include <cstdio>

#include "app/engine.h"
#include "app/forms/entry_forms.h"
#include "app/forms/font_form.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "platform/font_match.h"
#include "render/display.h"
#include "render/glyph_source.h"
#include "render/slot_roles.h"
#include "render/sprite.h"
#include "scene/message.h"
#include "scene/save_slots.h"
#include "script/script_engine.h"

namespace vizido {

using platform::Answer;
using platform::Buttons;
using platform::EventType;
using platform::ReportKind;

namespace {
constexpr uint32_t kModalPassMs = 17;  // a modal form's pass without a display

// The font dialog's sample as the message text would show it: at its height, in the
// face and style chosen, dark on the dialog's light ground.
forms::FontSample DrawFontSample(std::string_view face_sjis, int style, platform::Pitch stand_in) {
  // The sample is drawn at a fixed 24-pixel height with a 6-pixel margin round the text.
  constexpr int kHeight = 24, kMargin = 6;
  forms::FontSample sample;
  // Style values outside 0 to 3 are clamped before the cast; a face that gives no glyph source
  // returns an empty sample with no picture.
  auto source = GlyphSource::Create(face_sjis, static_cast<FontStyle>(std::clamp(style, 0, 3)),
                                    kHeight, stand_in);
  if (!source) return sample;
  // The sample records whether the source matched the face exactly, and the family it reports,
  // converted to Shift JIS for the dialog.
  sample.exact = source->ExactFace();
  sample.family_sjis = Utf8ToSjis(source->Family());
  const std::string_view text = text::kFontSample;
  std::vector<std::pair<const GlyphBitmap*, int>> glyphs;  // with the pen before each
  int pen = kMargin;
  for (size_t at = 0; at < text.size();) {
    // A lead byte followed by another byte forms one two-byte code with the lead in the high byte,
    // e.g. 0x82 then 0xA0 give 0x82A0; a lead byte at the very end is taken alone.
    const bool pair = IsLeadByte(static_cast<uint8_t>(text[at])) && at + 1 < text.size();
    const auto code = static_cast<uint16_t>(pair ? static_cast<uint8_t>(text[at]) << 8 |
                                                       static_cast<uint8_t>(text[at + 1])
                                                 : static_cast<uint8_t>(text[at]));
    at += pair ? 2 : 1;
    const GlyphBitmap* glyph = source->Glyph(code);
    glyphs.emplace_back(glyph, pen);
    // A missing glyph still moves the pen, a full height for a two-byte code and half for a single
    // byte (24 or 12), so later glyphs keep their places.
    pen += glyph ? glyph->advance : (pair ? kHeight : kHeight / 2);
  }
  auto picture = std::make_shared<forms::Picture>();
  // The picture is as wide as the final pen position plus the right margin and as tall as the
  // source's cell plus both margins, filled with opaque white.
  picture->width = pen + kMargin;
  picture->height = source->CellHeight() + 2 * kMargin;
  picture->pixels.assign(static_cast<size_t>(picture->width) * picture->height, 0xFFFFFFFFu);
  // Every glyph is placed from one shared baseline, an ascent below the top margin, and shifted by
  // its own origin.
  const int baseline = kMargin + source->Ascent();
  for (const auto& [glyph, left] : glyphs) {
    if (!glyph) continue;
    for (int row = 0; row < glyph->height; ++row) {
      const int y = baseline - glyph->originY + row;
      // Pixels falling outside the picture are skipped one by one rather than clipping the glyph
      // beforehand.
      if (y < 0 || y >= picture->height) continue;
      for (int column = 0; column < glyph->width; ++column) {
        const int x = left + glyph->originX + column;
        if (x < 0 || x >= picture->width) continue;
        const int level = glyph->levels[static_cast<size_t>(row * glyph->pitch + column)];
        // Levels map linearly onto grey, 0 to white 255 and 64 to black 0; level 32 gives 255 -
        // 127 = 128.
        const auto shade = static_cast<uint32_t>(255 - level * 255 / 64);
        // Written as opaque ARGB with equal red, green and blue.
        picture->pixels[static_cast<size_t>(y) * picture->width + x] =
            0xFF000000u | shade << 16 | shade << 8 | shade;
      }
    }
  }
  sample.picture = std::move(picture);
  return sample;
}
}  // namespace

void Engine::HandleFormEvent(const platform::Event& event) {
  // A form-set event sets a named control's text, any other event presses the named control; the
  // host reports whether an open form and a fitting control took it.
  FormInput taken = event.type == EventType::FormSet ? m_forms.Set(event.name, event.text)
                                                     : m_forms.Press(event.name);
  // An events file that names what is not there is the author's to fix.
  if (taken != FormInput::Taken)
    std::fprintf(stderr, "Vizido: events: %s %s: %s\n",
                 event.type == EventType::FormSet ? "set" : "press", event.name.c_str(),
                 taken == FormInput::NoForm ? "no form is open" : "no usable control of that kind");
}

void Engine::ShowForm(forms::Form& form) {
  // An already open form, or any form after the window has closed, is not opened, so callers
  // reading a result afterwards see whatever result the form already holds.
  if (form.IsOpen() || m_windowClosed) return;
  m_forms.Open(form);
  // A modal form holds the caller here until it closes; a modeless one joins the others handed to
  // the platform and ShowForm returns at once.
  if (form.Modal())
    RunModalForm(form);
  else
    ShowModelessForms();
}

void Engine::RunModalForm(forms::Form& form) {
  // A backend with a view of its own runs the form; otherwise (headless) events
  // drive it while frames keep coming, and a run with no input left cancels it.
  if (!m_platform.dialogs->RunModalForm(form)) {
    // Each pass pumps events first and checks again, so an event that closes the form or the
    // window ends the loop before input is judged exhausted or another frame drawn.
    while (!form.CloseRequested() && !m_windowClosed) {
      ProcessMessages();
      if (form.CloseRequested() || m_windowClosed) break;
      // With no further input able to come, the form is cancelled rather than waited on forever.
      if (m_platform.window->InputExhausted()) {
        form.Cancel();
        break;
      }
      // With a display a frame is rendered without advancing and with its wait; without one the
      // pass sleeps kModalPassMs.
      if (m_display && m_windowOpen)
        m_display->RenderFrame(Advance::No, Wait::Yes);
      else
        m_platform.clock->Sleep(kModalPassMs);
    }
  }
  // The form leaves the host however the loop ended, including after the window closed.
  m_forms.Close(form);
}

// The platform receives the host's whole list of modeless forms each time, not just the new one.
void Engine::ShowModelessForms() { m_platform.dialogs->SetModelessForms(m_forms.Modeless()); }

forms::MenuContext Engine::MenuState() const {
  forms::MenuContext context;
  context.debugMode = m_options.debug_mode;
  // Before the interpreter exists, or without a message window face, the menu treats the message
  // window as shown.
  MessageWindow* window = m_script ? m_script->FaceOf<MessageWindow>() : nullptr;
  context.windowShown = window ? window->WindowShown(*m_script) : true;
  context.ignoreBranches = m_debug.ignoreBranches;
  context.autoSelect = m_debug.autoSelect;
  context.extrasAll = m_debug.extrasAll;
  context.mainMenu = m_mainMenu;
  return context;
}

void Engine::PopUpContextMenu(int x, int y, std::string_view pick) {
  // Prepare picks the shown items from the context and the screen stack; the shown names are
  // reported before any pick, scripted or not.
  m_menu.Prepare(MenuState(), m_screens);
  m_reporter.Report(ReportKind::Menu, forms::ContextMenu::kName, m_menu.ShownNames());
  // A scripted pick chooses by item name without the platform menu; a name not shown is written to
  // stderr and nothing is picked.
  if (!pick.empty()) {
    if (!m_menu.Pick(pick))
      std::fprintf(stderr, "Vizido: events: menu %s: not shown\n", std::string(pick).c_str());
  } else {
    std::vector<const forms::MenuItem*> shown = m_menu.Shown();
    std::vector<platform::MenuEntry> entries;
    for (const forms::MenuItem* item : shown)
      entries.push_back({item->caption, item->separator, item->enabled, item->checked});
    // The platform answers with an index into shown; a negative or out-of-range answer picks
    // nothing.
    int picked = m_platform.dialogs->PopupMenu(entries, x, y);
    if (picked >= 0 && static_cast<size_t>(picked) < shown.size())
      m_menu.Pick(shown[static_cast<size_t>(picked)]->name);
  }
  // Picks only queue requests in the menu; they are carried out once the menu is done, in the
  // order taken.
  for (forms::MenuRequest request : m_menu.TakeRequests()) ActOnMenu(request);
}

void Engine::ActOnMenu(forms::MenuRequest request) {
  using R = forms::MenuRequest;
  switch (request) {
    case R::ToggleMessageWindow:
      // Without an interpreter or a message window face the toggle does nothing.
      if (MessageWindow* window = m_script ? m_script->FaceOf<MessageWindow>() : nullptr)
        window->ToggleWindow(*m_script);
      break;
    case R::CloseBacklog:
      // Closing the backlog or the save screen is posted as a request rather than done here.
      m_requests.Post(Request::CloseBacklog);
      break;
    case R::CloseSaveLoad:
      m_requests.Post(Request::CloseSaveLoad);
      break;
    case R::QuickLoad:
      // Quick load is posted only when that save file exists in the state folder.
      if (StateFileExists("Save800.dat")) m_requests.Post(Request::QuickLoad);
      break;
    case R::QuickSave:
      m_requests.Post(Request::QuickSave);
      break;
    case R::NextChoice:
      // Skipping to the next choice starts only during a normal run of the script.
      if (m_script && m_script->NormalRun()) {
        StartFastForward(*m_script);
        PresentFrame();  // the skip indicator shows at once
      }
      break;
    case R::LastChoice:
      // A frame is drawn only when the last-choice request was accepted.
      if (m_script && RequestLastChoice(*m_script)) PresentFrame();  // the indicator at once
      break;
    case R::Options:
      OpenOptionsDialog();
      break;
    case R::ToggleDisplay:
      // The menu goes by the device's own mode.
      SetWindowed(!m_windowed);
      break;
    case R::ReturnToTitle:
      AskReturnToTitle();
      break;
    case R::Exit:
      // Exit asks the close question and closes only when it allows the close.
      if (CloseQuery()) CloseWindow();
      break;
    default:
      // Every other request, including each debug item, goes to the debug handler, which ignores
      // it outside debug mode.
      ActOnDebugRequest(request);
      break;
  }
}

void Engine::OpenFontDialog() {
  std::vector<std::string> faces;
  for (const std::string& family : platform::JapaneseFontFamilies())
    faces.push_back(Utf8ToSjis(family));
  const platform::Pitch stand_in =
      JapaneseGame(m_gameData) ? platform::Pitch::Fixed : platform::Pitch::Proportional;
  forms::FontForm form(std::move(faces), m_flags.fontFace, m_flags.fontStyle,
                       [stand_in](std::string_view face_sjis, int style) {
                         return DrawFontSample(face_sjis, style, stand_in);
                       });
  ShowForm(form);
  // Anything but OK changes nothing; OK writes face and style to both the flags and the settings.
  if (form.Result() != forms::ModalResult::Ok) return;
  m_flags.fontFace = m_settings.fontName = form.Face();
  m_flags.fontStyle = m_settings.fontStyle = form.Style();
  BuildMessageFonts();
  // Fonts are rebuilt at once and a request posted so that the text drawn next picks up the
  // change.
  m_requests.Post(Request::RebuildFonts);
}

bool Engine::AskSaveComment(std::string& comment, SlotUse slot) {
  forms::CommentForm form;
  // An empty comment is shown as the form's no-comment mark rather than a blank.
  form.SetComment(comment.empty() ? forms::CommentForm::kNoCommentMark : comment);
  form.SetSlot(slot == SlotUse::Used ? forms::CommentForm::Slot::Used
                                     : forms::CommentForm::Slot::Empty);
  ShowForm(form);
  // On anything but OK the comment is left untouched and false is returned.
  if (form.Result() != forms::ModalResult::Ok) return false;
  comment = form.ResultComment();
  return true;
}

void Engine::AskReturnToTitle() {
  // Within the title menu the question is not asked at all.
  if (m_screens.Within(Place::TitleMenu)) return;
  // The question defaults to no; any answer but yes leaves the game as it is.
  if (m_reporter.Report(ReportKind::Question, text::kConfirmCaption, text::kTitleQuestion,
                        Buttons::YesNoDefaultNo) != Answer::Yes)
    return;
  // Written here, before any wait that sees the request clears the record.
  if (m_script) SaveResumeSlot(*m_script);
  // Posted only after the resume slot is written.
  m_requests.Post(Request::ReturnToTitle);
}

}  // namespace vizido
