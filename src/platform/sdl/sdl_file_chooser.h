// sdl_file_chooser.h -- choosing a file to open, drawn with Dear ImGui over the stage
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/sdl_ui.h"

namespace vizido::platform {

// A folder's entries (folders first) to walk through, and the name to open.
// Done with a path, or with none when cancelled. Choosing a folder lists folders
// only, and OK takes the selected one, or the one shown when none is selected.
class FileChooserView : public ModalView {
 public:
  enum class Target : uint8_t { File, Folder };
  FileChooserView(SdlUi& ui, std::string caption_utf8, const std::filesystem::path& folder,
                  Target target = Target::File);

  void Draw(const UiArea& stage) override;
  void KeyDown(const SDL_KeyboardEvent& key) override;
  bool CloseRequest() override;
  bool Done() const override { return m_done; }
  const std::optional<std::string>& Chosen() const { return m_chosen; }

 private:
  struct Entry {
    std::string name;  // as the file system spells it
    bool folder = false;
  };
  void Enter(const std::filesystem::path& folder);
  // A folder name goes into it; anything else is the answer.
  void Accept();

  SdlUi& m_ui;
  std::string m_caption;
  Target m_target;
  std::filesystem::path m_folder;
  std::vector<Entry> m_entries;
  std::string m_name;  // the edit: a name in the folder or a whole path
  bool m_done = false;
  std::optional<std::string> m_chosen;
};

}  // namespace vizido::platform
