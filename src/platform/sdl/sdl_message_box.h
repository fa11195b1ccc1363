// sdl_message_box.h -- the message box model drawn with Dear ImGui over the stage
#pragma once

#include "platform/message_box.h"
#include "platform/sdl/sdl_ui.h"

namespace vizido::platform {

class MessageBoxView : public ModalView {
 public:
  // The box's texts are added to the UI's atlas here.
  MessageBoxView(SdlUi& ui, MessageBoxModel& box);

  void Draw(const UiArea& stage) override;
  void KeyDown(const SDL_KeyboardEvent& key) override;
  bool CloseRequest() override;
  bool Done() const override { return m_box.Answered(); }

 private:
  SdlUi& m_ui;
  MessageBoxModel& m_box;
};

}  // namespace vizido::platform
