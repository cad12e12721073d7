// Body kinds and the names the physics world reports for them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/ui/play/bodies.h"

namespace {

using play::Body;

TEST(PlayBodies, EveryKindHasItsOwnNameAndIsReadBackFromIt) {
  std::set<std::string> seen;
  // The range runs by enum value, so a kind declared before Player or after Skeleton2 goes
  // unchecked here.
  for (int i = static_cast<int>(Body::Player); i <= static_cast<int>(Body::Skeleton2); ++i) {
    const Body b = static_cast<Body>(i);
    const std::string n = play::name_of(b);
    EXPECT_FALSE(n.empty()) << i;
    // insert() reports false in second when an earlier kind already gave this name.
    EXPECT_TRUE(seen.insert(n).second) << n << " names two kinds";
    EXPECT_EQ(play::body_kind(n), b) << n;
  }
  // The match is exact: a capital or one extra letter on "player" must already give None.
  for (const char* n : {"", "Player", "players", "ground", "fb3", "gfx_player_run"})
    EXPECT_EQ(play::body_kind(n), Body::None) << '"' << n << '"';
}

TEST(PlayBodies, TheOtherBodyOfAContact) {
  struct Case {
    const char* a;
    const char* b;
    Body other;
  };
  // The player may be on either side: "coin" then "player" still gives Coin. An unknown partner
  // gives None, just as a contact without the player does.
  const Case cases[] = {
      {"player", "oink", Body::Oink}, {"coin", "player", Body::Coin},
      {"player", "player", Body::None},   // neither is the other one
      {"coin", "key", Body::None},        // the player is in neither
      {"player", "a stranger", Body::None},
  };
  for (const Case& c : cases) {
    qm::Collision hit;
    hit.name1 = c.a;
    hit.name2 = c.b;
    EXPECT_EQ(play::other_than(hit, Body::Player), c.other) << c.a << " ~ " << c.b;
  }
}

}  // namespace
