// The play screens' shared pieces as a player sees them: the death popup's
// two halves of lettering, grown to their final size.
#include <gtest/gtest.h>

#include "app/harness.h"
#include "engine/engine.h"
#include "game/ui/play/death_popup.h"

namespace {

// Both halves of the death message, grown, must form one piece of lettering:
// equally wide, centred on the same line, the upper half ending exactly where
// the lower half begins (at 0.53 H), and each as tall as the other.
TEST(DeathPopup, GrownHalvesOfTheMessageMeetAsOneHeading) {
  struct Case { int pixelW, pixelH; };
  for (const Case c : {Case{540, 960}, Case{320, 480}, Case{768, 1024}}) {
    SCOPED_TRACE(std::to_string(c.pixelW) + "x" + std::to_string(c.pixelH));
    app::RunOptions o;
    o.pixelW = c.pixelW;
    o.pixelH = c.pixelH;
    o.startGame = false;
    app::Harness h(o);
    auto* view = h.engine().stage().root().make<qm::Group>();
    play::DeathPopup popup;
    popup.create(h.engine(), *view);
    EXPECT_FALSE(popup.isUp());
    bool grown = false;
    popup.open([&] { grown = true; });
    h.wait(250);
    ASSERT_TRUE(grown);
    EXPECT_TRUE(popup.isUp());

    qm::DisplayObject* top = h.object("gfx_text_top");
    qm::DisplayObject* bottom = h.object("gfx_text_bottom");
    ASSERT_TRUE(top && bottom);
    EXPECT_DOUBLE_EQ(top->xScale, 0.17);
    EXPECT_DOUBLE_EQ(top->yScale, 0.3);
    EXPECT_DOUBLE_EQ(bottom->xScale, 0.17);
    EXPECT_DOUBLE_EQ(bottom->yScale, 0.3);

    const double H = h.engine().content().H;
    const qm::Box t = top->contentBounds(), b = bottom->contentBounds();
    EXPECT_GT(t.x2 - t.x1, 0);
    EXPECT_NEAR(t.x1, b.x1, 0.01);
    EXPECT_NEAR(t.x2, b.x2, 0.01);
    EXPECT_NEAR(t.y2, 0.53 * H, 0.01);
    EXPECT_NEAR(b.y1, 0.53 * H, 0.01);
    EXPECT_NEAR(t.y2 - t.y1, b.y2 - b.y1, 0.01);

    popup.close();
    EXPECT_FALSE(popup.isUp());
    popup.destroy();
  }
}

}  // namespace
