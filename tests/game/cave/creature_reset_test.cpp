// What a retry's reset of a creature promises, on a creature built alone in
// a bare group: whatever was still to come of what it was doing never comes.
#include <gtest/gtest.h>

#include <memory>

#include "app/harness.h"
#include "engine/log.h"
#include "game/main.h"
#include "game/ui/cave/launcher.h"
#include "game/ui/cave/slug.h"
#include "game/util/level_mapper.h"

namespace {

// A started game with no scene shown: a group in the root layer to build
// creatures in, a hero and a dragon to aim at and throw from, and a world
// without gravity.
struct Floor {
  Floor() : h(options()) {
    game::start(h.engine());
    qm::setConsoleEcho(false);
    h.frames(1);
    area = {h.engine().content().W, h.engine().content().H};
    view = h.engine().stage().root().make<qm::Group>();
    hero = view->make<qm::Rect>(20, 40);
    hero->x = 0.5 * area.W;
    hero->y = 0.8 * area.H;
    dragon = view->make<qm::Rect>(40, 20);
    dragon->x = 0.3 * area.W;
    dragon->y = 0.2 * area.H;
    physics().start();
    physics().setGravity(0, 0);
  }
  static app::RunOptions options() {
    app::RunOptions o;
    o.startGame = false;
    return o;
  }
  qm::Engine& engine() { return h.engine(); }
  qm::Physics& physics() { return h.engine().physics(); }

  app::Harness h;
  play::Sheets sheets;
  cave::Area area;
  qm::Group* view = nullptr;
  qm::Rect* hero = nullptr;
  qm::Rect* dragon = nullptr;
};

// Freed the moment it is thrown, a fireball neither flies on nor gets the
// body it was due 5 ms later: no invisible fireball kills.
TEST(CaveCreatureReset, AFireballFreedAtItsThrowStaysPutWithoutABody) {
  Floor f;
  cave::FireballLauncher balls(f.engine(), f.physics(), f.sheets, *f.view, 4, 1, f.area);
  ASSERT_TRUE(balls.tick(*f.dragon, *f.hero, play::Facing::Left));
  balls.free();
  const double x = balls.ball(0).x, y = balls.ball(0).y;
  f.h.wait(100);   // past the body's arming
  EXPECT_EQ(balls.ball(0).body(), nullptr);
  f.h.wait(800);   // past the landing
  EXPECT_EQ(balls.ball(0).body(), nullptr);
  EXPECT_EQ(balls.ball(0).x, x);
  EXPECT_EQ(balls.ball(0).y, y);
  EXPECT_FALSE(balls.ball(0).isVisible);
  EXPECT_FALSE(balls.busy(0));
}

// Freed mid-flight and thrown again in the next clock second, fireball 1
// keeps its new flight: the hiding its earlier throw had coming (1300 ms
// after it, while the new flight is under way) never comes.
TEST(CaveCreatureReset, AFreedFireballKeepsItsNextFlight) {
  Floor f;
  cave::FireballLauncher balls(f.engine(), f.physics(), f.sheets, *f.view, 4, 1, f.area);
  ASSERT_TRUE(balls.tick(*f.dragon, *f.hero, play::Facing::Right));
  ASSERT_TRUE(balls.busy(0));
  const double firstAt = f.engine().now();
  const std::int64_t firstSecond = f.engine().osTime();
  f.h.wait(300);
  balls.free();
  EXPECT_FALSE(balls.busy(0));
  EXPECT_FALSE(balls.ball(0).isVisible);
  EXPECT_EQ(balls.ball(0).body(), nullptr);

  // The next throw waits for the next clock second, and takes fireball 1 again.
  for (int i = 0; !balls.tick(*f.dragon, *f.hero, play::Facing::Right); ++i) {
    ASSERT_LT(i, 120) << "no second throw";
    f.h.frames(1);
  }
  EXPECT_GT(f.engine().osTime(), firstSecond);
  ASSERT_TRUE(balls.busy(0));
  EXPECT_FALSE(balls.busy(1));
  const double secondAt = f.engine().now();
  ASSERT_LT(secondAt, firstAt + 1300) << "the earlier throw's hiding must fall in the new flight";
  while (f.engine().now() < secondAt + 700) {
    f.h.frames(1);
    ASSERT_TRUE(balls.busy(0)) << "at " << f.engine().now() - secondAt << " ms";
    ASSERT_TRUE(balls.ball(0).isVisible) << "at " << f.engine().now() - secondAt << " ms";
  }
  EXPECT_NE(balls.ball(0).body(), nullptr) << "still in flight, and deadly";
}

// Reset while it grows, the slug stays in the ground: the growing's end
// never gives it its body nor starts the chase. Ticked again, it comes out
// and chases as before.
TEST(CaveCreatureReset, AResetSlugNeverFinishesItsGrowing) {
  Floor f;
  cave::Slug slug(f.engine(), f.physics(), f.sheets, *f.view, level_mapper::row(9), f.area);
  slug.place();
  slug.tick(*f.hero);
  ASSERT_EQ(slug.state(), cave::SlugState::ComingOut);
  f.h.wait(1100);   // growing: it shows a second after it came out
  ASSERT_GT(slug.sprite().alpha, 0);
  slug.reset();
  EXPECT_EQ(slug.state(), cave::SlugState::InTheGround);
  f.h.wait(1500);   // past the growing's end, 1250 ms after it came out
  EXPECT_EQ(slug.state(), cave::SlugState::InTheGround);
  EXPECT_EQ(slug.sprite().body(), nullptr);

  slug.tick(*f.hero);
  ASSERT_EQ(slug.state(), cave::SlugState::ComingOut);
  f.h.wait(1300);
  EXPECT_EQ(slug.state(), cave::SlugState::TheChase);
  EXPECT_NE(slug.sprite().body(), nullptr);
}

}  // namespace
