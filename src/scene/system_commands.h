// system_commands.h -- the affection bar, the date on the message layer and the sky
// sequence
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "script/scene_module.h"

namespace vizido {

class ScriptEngine;

// koukando_disp, date_disp, date_disp2, blue_sky.
class SystemCommandsModule : public SceneModule {
 public:
  std::string_view Name() const override { return "system"; }
  void Bind(CommandBinder& binder) override;
};

// The affection bar drawn again from F100..F105 with no character named (no sound),
// after a page and after a load.
void RefreshAffectionDisplay(ScriptEngine& engine);

// The text of a date format: %y %m %d plain, %h %n %s two digits, any other
// letter nothing; every digit full-width; two-byte characters and other bytes
// copied. At most kDateTextSize - 1 bytes, never half a character.
inline constexpr size_t kDateTextSize = 1024;
std::string FormatDate(std::string_view format_sjis, const platform::LocalTime& time);

}  // namespace vizido
