// A piece's own lifetime: what is made under it ends when the piece ends
// it, starts it again or goes, and when the lifetime around it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween.h"
#include "game/ui/play/lifetime.h"

namespace {

TEST(PlayLifetime, WorkUnderASpanEndsWithTheSpanItsRestartThePieceAndTheVisit) {
  const std::size_t owners = qm::liveOwnerCount();
  qm::Timers timers;
  std::vector<std::string> fired;
  auto later = [&](const play::Lifetime& span, const std::string& name) {
    const auto under = span.scope();
    timers.after(10, [&fired, name] { fired.push_back(name); });
  };
  const qm::Owner visit = qm::beginOwner();
  {
    const qm::OwnerScope inVisit(visit);
    play::Lifetime restarted, ended, kept;
    restarted.restart();
    later(restarted, "before the restart");
    restarted.restart();
    later(restarted, "after the restart");
    ended.restart();
    later(ended, "before the end");
    ended.end();
    later(ended, "made after the end");   // born ended
    {
      play::Lifetime gone;
      gone.restart();
      later(gone, "of a piece that went");
    }
    kept.restart();
    later(kept, "kept");
    timers.advance(20);
    EXPECT_EQ(fired, (std::vector<std::string>{"after the restart", "kept"}));
    EXPECT_TRUE(restarted.active());
    EXPECT_TRUE(kept.active());
    EXPECT_FALSE(ended.active());
    EXPECT_FALSE(play::Lifetime().active()) << "never begun";

    // The visit ends, and every span begun inside it with it.
    kept.restart();
    later(kept, "kept, the visit ended");
    qm::endOwner(visit);
    timers.advance(40);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_FALSE(kept.active()) << "the visit around it ended";
  }
  EXPECT_EQ(qm::liveOwnerCount(), owners) << "no lifetime left behind";
}

}  // namespace
