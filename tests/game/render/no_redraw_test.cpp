// The window draws a frame only when it would look different from the one
// on screen (Renderer::prepare), so an idle screen costs next to nothing.
// Played through real scenes, step by step, the screen so kept must always
// show what a renderer drawing every step shows: a change that is not drawn
// at once leaves a stale picture, and the comparison finds it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/harness.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/renderer.h"

namespace {

constexpr int kW = 320, kH = 480;

struct Canvas {
  SDL_Surface* surface;
  SDL_Renderer* sdl;
  Canvas() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    sdl = SDL_CreateSoftwareRenderer(surface);
  }
  ~Canvas() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  bool same(const Canvas& o) const {
    return std::memcmp(surface->pixels, o.surface->pixels, static_cast<std::size_t>(surface->pitch) * kH) == 0;
  }
};

TEST(NoRedraw, IdleScreensDrawNothingAndEveryChangeIsDrawnAtOnce) {
  qm::setConsoleEcho(false);
  app::RunOptions o;
  o.pixelW = kW;
  o.pixelH = kH;
  o.assetsDir = QM_SOURCE_RES;
  app::Harness h(o);
  qm::Engine& e = h.engine();
  Canvas shown, truth;
  qm::Renderer window(shown.sdl);   // draws when the frame changed, as the window does
  qm::Renderer every(truth.sdl);    // draws every step
  std::vector<bool> drew;           // per step: did the window draw
  std::string firstStale;
  h.setStepHook([&] {
    const bool changed = window.prepare(e.stage().top(), e.content());
    if (changed) window.submit();
    drew.push_back(changed);
    SDL_RenderFlush(shown.sdl);
    every.draw(e.stage().top(), e.content());
    SDL_RenderFlush(truth.sdl);
    if (firstStale.empty() && !shown.same(truth))
      firstStale = e.scenes().currentName() + " at step " + std::to_string(e.stepCount());
  });
  auto drawsIn = [&](std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from; i < to && i < drew.size(); ++i) n += drew[i];
    return n;
  };

  // The splash, then the menu's panel sliding in (drawn on every step it
  // moves) and its decorations fading; then a still menu.
  h.wait(5500);
  ASSERT_EQ(e.scenes().currentName(), "menu");
  EXPECT_EQ(drawsIn(drew.size() - 50, drew.size()), 0) << "the still menu's last 50 steps";
  EXPECT_GT(drawsIn(0, drew.size()), 40) << "the panel's entrance was drawn";

  // A tap on the play button: its press shows on the steps that follow at once.
  const std::size_t tapAt = drew.size();
  ASSERT_TRUE(h.tapObject("play_button"));
  h.frames(2);
  EXPECT_GT(drawsIn(tapAt, tapAt + 4), 0) << "the press was not drawn";
  h.wait(1500);   // the panel leaves; the picker comes in and settles
  ASSERT_EQ(e.scenes().currentName(), "picker");

  // Into the first bridge (a cross-fade), then play goes on moving.
  ASSERT_TRUE(h.tapObject("stage_button_1"));
  h.wait(2500);
  ASSERT_EQ(e.scenes().currentName(), "bridge");
  EXPECT_TRUE(firstStale.empty()) << "the window showed a stale frame: " << firstStale;
  h.setStepHook(nullptr);
  qm::setConsoleEcho(true);
}

}  // namespace
