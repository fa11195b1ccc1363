// sdl_file_chooser.cpp -- a folder's entries and a name, drawn with Dear ImGui
#include "platform/sdl/sdl_file_chooser.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <system_error>

namespace vizido::platform {
namespace {

// A folder with more entries shows only this many: enough to pick from, bounded.
constexpr size_t kMaxEntries = 4096;

}  // namespace

// Asks for the caption's glyphs before any frame draws it, then opens the given folder, or the
// current working folder when none is given.
FileChooserView::FileChooserView(SdlUi& ui, std::string caption_utf8,
                                 const std::filesystem::path& folder, Target target)
    : m_ui(ui), m_caption(std::move(caption_utf8)), m_target(target) {
  m_ui.NeedGlyphs(m_caption);
  std::error_code error;
  Enter(folder.empty() ? std::filesystem::current_path(error) : folder);
}

// Reads the folder into a local list and commits only after it opens, so an unreadable folder
// leaves the shown folder, entries and typed name unchanged; a read error partway keeps what was
// read so far.
void FileChooserView::Enter(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error) return;
  std::vector<Entry> entries;
  std::filesystem::directory_iterator it(absolute, error), end;
  if (error) return;  // unreadable: the chooser stays where it was
  // increment(error) reports failures through error instead of throwing, and the loop stops once
  // kMaxEntries entries are kept.
  for (; it != end && entries.size() < kMaxEntries; it.increment(error)) {
    if (error) break;
    // On error is_directory gives false, so the entry counts as a file and is dropped when
    // choosing a folder.
    bool is_folder = it->is_directory(error);
    if (m_target == Target::Folder && !is_folder) continue;
    entries.push_back({it->path().filename().string(), is_folder});
  }
  // Folders sort before files, then by name in byte order: {"b.txt" file, "c" folder, "a" folder}
  // gives a, c, b.txt.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
  m_folder = absolute.lexically_normal();
  m_entries = std::move(entries);
  // The old selection names nothing in the new folder.
  m_name.clear();
  m_ui.NeedGlyphs(m_folder.string());
  for (const Entry& entry : m_entries) m_ui.NeedGlyphs(entry.name);
}

// A relative name is joined to the shown folder and an absolute one replaces it. With the folder
// "/home/u" and the name "docs", an existing folder, choosing a file enters "/home/u/docs" instead
// of finishing.
void FileChooserView::Accept() {
  if (m_name.empty() && m_target == Target::Folder) {
    m_chosen = m_folder.string();
    m_done = true;
    return;
  }
  if (m_name.empty()) return;
  std::filesystem::path path(m_name);
  if (path.is_relative()) path = m_folder / path;
  std::error_code error;
  // A name that does not exist reads as not a folder, so choosing a file accepts a new name.
  bool is_folder = std::filesystem::is_directory(path, error);
  if (m_target == Target::Folder) {
    if (!is_folder) return;
  } else if (is_folder) {
    Enter(path);
    return;
  }
  m_chosen = path.lexically_normal().string();
  m_done = true;
}

void FileChooserView::Draw(const UiArea& stage) {
  ImGui::SetNextWindowPos({stage.x + stage.width / 2, stage.y + stage.height / 2}, ImGuiCond_Always,
                          {0.5f, 0.5f});
  ImGui::SetNextWindowSize({std::min(stage.width * 0.9f, ImGui::GetFontSize() * 36), 0});
  // A caption of several lines: the first is the title, the rest a note under it.
  size_t line_end = m_caption.find('\n');
  // The "###" suffix keeps ImGui's window identity fixed whatever the caption says.
  std::string title = m_caption.substr(0, line_end) + "###file-chooser";
  bool open = true;
  ImGui::Begin(title.c_str(), &open,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize);
  if (line_end != std::string::npos) ImGui::TextUnformatted(m_caption.c_str() + line_end + 1);
  ImGui::TextUnformatted(m_folder.string().c_str());
  // Navigation is held here and applied after End, because Enter replaces m_entries while the loop
  // below still reads from it.
  std::filesystem::path enter;
  if (ImGui::BeginListBox("##entries", {-FLT_MIN, ImGui::GetTextLineHeightWithSpacing() * 12})) {
    if (m_folder.has_parent_path() && m_folder != m_folder.root_path() &&
        ImGui::Selectable("..", false, ImGuiSelectableFlags_AllowDoubleClick) &&
        ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
      enter = m_folder.parent_path();
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const Entry& entry = m_entries[i];
      std::string label = entry.folder ? entry.name + "/" : entry.name;
      // The index ID keeps entries with equal labels apart.
      ImGui::PushID(static_cast<int>(i));
      // One click copies the name into the edit; a double click enters a folder or accepts a file.
      if (ImGui::Selectable(label.c_str(), m_name == entry.name,
                            ImGuiSelectableFlags_AllowDoubleClick)) {
        m_name = entry.name;
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
          if (entry.folder)
            enter = m_folder / entry.name;
          else
            Accept();
        }
      }
      ImGui::PopID();
    }
    ImGui::EndListBox();
  }
  ImGui::SetNextItemWidth(-FLT_MIN);
  if (ImGui::InputText("##name", &m_name, ImGuiInputTextFlags_EnterReturnsTrue)) Accept();
  if (ImGui::Button("OK")) Accept();
  ImGui::SameLine();
  if (ImGui::Button("Cancel")) m_done = true;
  ImGui::End();
  // The title bar's close button cancels, leaving Chosen empty.
  if (!open) m_done = true;
  if (!enter.empty()) Enter(enter);
}

void FileChooserView::KeyDown(const SDL_KeyboardEvent& key) {
  // Key repeats are ignored, so a held Escape counts once.
  if (key.keysym.sym == SDLK_ESCAPE && !key.repeat) m_done = true;
}

// Closing the window cancels the chooser, leaving Chosen empty.
bool FileChooserView::CloseRequest() {
  m_done = true;
  return false;
}

}  // namespace vizido::platform
