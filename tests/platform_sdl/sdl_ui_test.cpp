// sdl_ui_test.cpp -- the views over the stage drawn where they belong when the output has
// more pixels than the window has points (a phone's screen: three to one)
#include "platform/sdl/sdl_ui.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/message_box.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/stage_view.h"

namespace vizido {
namespace {

using platform::MessageBoxModel;

// The ink of dark text inside a rectangle of the output, in output pixels.
int DarkPixels(SDL_Surface* surface, int left, int top, int right, int bottom) {
  int dark = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, surface->h); ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<ptrdiff_t>(y) * surface->pitch);
    for (int x = std::max(left, 0); x < std::min(right, surface->w); ++x) {
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(row[x], surface->format, &r, &g, &b);
      if (r < 100 && g < 100 && b < 100) ++dark;
    }
  }
  return dark;
}

// The box the page showed on a phone when the bring-up refused it had an empty text (and
// the context menu on a tablet no items): the views were drawn at one pixel to a point
// and clipped at the output's density. Drawn on an output of three pixels to a window
// point, the box's text has its ink inside the box, as it has at one to one.
TEST(SdlUi, ABoxOnAHighDensityScreenShowsItsText) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  constexpr int kWindowW = 520, kWindowH = 390;  // the page's canvas on a phone, in points
  for (int density : {1, 3}) {
    SCOPED_TRACE(density);
    SDL_Window* window = SDL_CreateWindow("ui", 0, 0, kWindowW, kWindowH, 0);
    ASSERT_NE(window, nullptr);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWindowW * density, kWindowH * density,
                                                          32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
      std::unique_ptr<platform::SdlUi> ui = platform::SdlUi::Create(window, renderer);
      ASSERT_NE(ui, nullptr);
      MessageBoxModel box = MessageBoxModel::ForReport(
          platform::ReportKind::Fatal, "ver 3.00",
          "デスクトップを 800 × 600 ハイカラー以上にして下さい", platform::Buttons::Ok);
      platform::MessageBoxView view(*ui, box);
      // The first frame brings the text's glyphs into the atlas; the next is as shown.
      for (int frame = 0; frame < 3; ++frame) {
        // A stage of no dark colour: the only dark pixels are the box's text and button label.
        SDL_SetRenderDrawColor(renderer, 40, 80, 200, 255);
        SDL_RenderClear(renderer);
        ui->Frame([&view](const platform::UiArea& stage) { view.Draw(stage); },
                  platform::FitStage(kWindowW, kWindowH));
      }
      SDL_RenderFlush(renderer);
      ImGuiWindow* shown = ImGui::FindWindowByName("ver 3.00###message-box");
      ASSERT_NE(shown, nullptr);
      // The band of the text: below the caption bar, above the button row.
      const float top = shown->Pos.y + shown->TitleBarHeight();
      const float bottom = shown->Pos.y + shown->Size.y - ImGui::GetFrameHeight() * 2;
      ASSERT_GT(bottom, top);
      const auto scaled = [density](float points) {
        return static_cast<int>(points * static_cast<float>(density));
      };
      const int ink = DarkPixels(surface, scaled(shown->Pos.x), scaled(top),
                                 scaled(shown->Pos.x + shown->Size.x), scaled(bottom));
      // Some thirty glyphs of 16 points: hundreds of dark pixels a point squared.
      EXPECT_GT(ink, 300 * density * density);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
}

}  // namespace
}  // namespace vizido
