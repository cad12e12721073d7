// Physics: units, body options, filters, the touch joint, and when and how
// collision events reach the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/physics_box2d.h"

namespace qm {
namespace {

constexpr double kDt = 1.0 / 60.0;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setConsoleEcho(false);
    physics.start();
  }
  void TearDown() override {
    physics.stop();
    setConsoleEcho(true);
  }

  Rect* rect(double x, double y, double w = 20, double h = 20) {
    Rect* r = root.make<Rect>(w, h);
    r->x = x;
    r->y = y;
    return r;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) physics.step(kDt);
  }

  Group root;
  Physics physics;
};

TEST_F(PhysicsTest, ContentUnitsAreThirtyToTheMetre) {
  Rect* r = rect(60, 90);
  Body* b = physics.addBody(r, {BodyType::Dynamic, {ShapeDef::box(20, 20)}, "crate"});
  ASSERT_NE(b, nullptr);
  b->setGravityScale(0);
  EXPECT_FLOAT_EQ(box2d::body(*b)->GetPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(box2d::body(*b)->GetPosition().y, 3.0f);

  b->setLinearVelocity(30, -60);   // 1 m/s right, 2 m/s up
  EXPECT_FLOAT_EQ(box2d::body(*b)->GetLinearVelocity().x, 1.0f);
  EXPECT_NEAR(b->linearVelocity().y, -60, 1e-4);
  steps(60);
  EXPECT_NEAR(r->x, 90, 0.01);
  EXPECT_NEAR(r->y, 30, 0.01);

  // A 20 x 20 box of density 1 is (2/3 m)² = 0.444 kg.
  EXPECT_NEAR(b->mass(), 4.0 / 9.0, 1e-4);
}

TEST_F(PhysicsTest, GravityPullsDownByDefaultScaledPerBody) {
  EXPECT_DOUBLE_EQ(physics.gravity().y, 9.8);
  struct Case {
    double scale;
    double expectMetres;   // after one second (semi-implicit Euler: g dt² n(n+1)/2)
  };
  const double free = 9.8 * kDt * kDt * 60 * 61 / 2;
  const Case cases[] = {{0, 0}, {1, free}, {2, 2 * free}, {-1, -free}};
  std::vector<std::pair<Rect*, Case>> bodies;
  double x = 0;
  for (const Case& c : cases) {
    Rect* r = rect(x += 100, 0);
    BodyDef def{BodyType::Dynamic, {ShapeDef::box(10, 10)}, "faller"};
    def.gravityScale = c.scale;
    Body* b = physics.addBody(r, def);
    EXPECT_DOUBLE_EQ(b->gravityScale(), c.scale);
    bodies.push_back({r, c});
  }
  steps(60);
  for (auto& [r, c] : bodies) EXPECT_NEAR(r->y, c.expectMetres * Physics::kScale, 0.05) << c.scale;
}

TEST_F(PhysicsTest, StaticAndKinematicBodiesIgnoreGravity) {
  Rect* s = rect(0, 0);
  Rect* k = rect(100, 0);
  physics.addBody(s, {BodyType::Static, {}, "wall"});
  Body* kb = physics.addBody(k, {BodyType::Kinematic, {}, "lift"});
  kb->setLinearVelocity(0, 30);
  steps(60);
  EXPECT_DOUBLE_EQ(s->y, 0);
  EXPECT_NEAR(k->y, 30, 0.01);   // moves by its velocity only, and writes back
}

// A box dropped with its centre past a ledge's corner tips over unless its
// rotation is fixed.
TEST_F(PhysicsTest, FixedRotationKeepsABodyUpright) {
  for (bool fixed : {false, true}) {
    Group g;
    Physics p;
    p.start();
    Rect* ledge = g.make<Rect>(100, 20);
    ledge->x = 0;
    ledge->y = 100;
    p.addBody(ledge, {BodyType::Static, {ShapeDef::box(100, 20)}, "ledge"});
    Rect* box = g.make<Rect>(20, 20);
    box->x = 58;   // centre 8 units past the ledge's right edge at x = 50
    box->y = 80;
    BodyDef def{BodyType::Dynamic, {ShapeDef::box(20, 20)}, "box"};
    def.fixedRotation = fixed;
    Body* b = p.addBody(box, def);
    EXPECT_EQ(b->isFixedRotation(), fixed);
    for (int i = 0; i < 90; ++i) p.step(kDt);
    if (fixed)
      EXPECT_DOUBLE_EQ(box->rotation, 0);
    else
      EXPECT_GT(std::fabs(box->rotation), 5) << "the loose box should tip off the ledge";
  }
}

TEST_F(PhysicsTest, MovingTheObjectMovesItsBody) {
  Rect* wall = rect(0, 0);
  Body* b = physics.addBody(wall, {BodyType::Static, {}, "wall"});
  wall->x = 150;
  wall->rotation = 90;
  steps(1);
  EXPECT_FLOAT_EQ(box2d::body(*b)->GetPosition().x, 5.0f);
  EXPECT_NEAR(box2d::body(*b)->GetAngle(), M_PI / 2, 1e-6);

  // A dynamic body placed by the game keeps simulating from the new place.
  Rect* ball = rect(0, 0);
  Body* bb = physics.addBody(ball, {BodyType::Dynamic, {ShapeDef::circle(5)}, "ball"});
  bb->setGravityScale(0);
  bb->setLinearVelocity(60, 0);
  steps(30);
  EXPECT_NEAR(ball->x, 30, 0.01);
  ball->x = 300;
  ball->y = 200;
  steps(30);
  EXPECT_NEAR(ball->x, 330, 0.01);
  EXPECT_NEAR(ball->y, 200, 0.01);
}

// The game sets velocities every step, often the one a body already has;
// whatever the body had, it ends with the one set, and a sleeping body
// given one wakes up and moves.
TEST_F(PhysicsTest, SettingAVelocityAlwaysLeavesThatVelocity) {
  struct Case {
    const char* what;
    double vx0;       // velocity before (content units per second)
    bool asleep;      // put to sleep before the set
    double vx;        // velocity set
  };
  const Case cases[] = {
      {"still, held still", 0, false, 0},
      {"asleep, held still", 0, true, 0},
      {"asleep, pushed", 0, true, 60},
      {"moving, the same again", 60, false, 60},
      {"moving, stopped", 60, false, 0},
      {"moving, turned back", 60, false, -60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rect* ball = rect(0, 0);
    Body* b = physics.addBody(ball, {BodyType::Dynamic, {ShapeDef::circle(5)}, "ball"});
    b->setGravityScale(0);
    b->setLinearVelocity(c.vx0, 0);
    if (c.asleep) b->setAwake(false);
    b->setLinearVelocity(c.vx, 0);
    EXPECT_EQ(b->isAwake(), !c.asleep || c.vx != 0);
    EXPECT_NEAR(b->linearVelocity().x, c.vx, 1e-4);
    steps(30);
    EXPECT_NEAR(ball->x, c.vx / 2, 0.01);
    physics.removeBody(ball);
  }
}

// A kinematic body moved a little by the game (a tween, a mover's tick)
// glides there by velocity during the step; a long move or a paused world
// puts it there. Either way it ends where it was put, plus its own motion,
// and keeps the velocities the game gave it.
TEST_F(PhysicsTest, KinematicBodiesGlideShortMovesAndJumpLongOnes) {
  physics.setGravity(0, 0);
  const struct {
    const char* what;
    double dx, turn, ownVx;
    bool paused, glides, inactive = false;
  } cases[] = {
      {"a tween's step", 10, 0, 0, false, true},
      {"a turning step with a velocity of its own", -12, 30, 30, false, true},
      {"a wrap to the other side", 300, 0, 0, false, false},
      {"a turn past 60 degrees", 0, 120, 0, false, false},
      {"a paused world", 10, 0, 0, true, false},
      {"an inactive body", 10, 0, 0, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    physics.start();
    Rect* k = rect(100, 100);
    Body* kb = physics.addBody(k, {BodyType::Kinematic, {ShapeDef::box(10, 10)}, "lift"});
    kb->setLinearVelocity(c.ownVx, 0);
    steps(1);
    if (c.inactive) kb->setActive(false);
    const double x0 = k->x;
    k->x = x0 + c.dx;
    k->rotation = c.turn;
    Vec2 during{};
    physics.setBeforeWorldStep([&] { during = kb->linearVelocity(); });
    if (c.paused) physics.pause();
    steps(1);
    physics.setBeforeWorldStep(nullptr);
    const double moved = c.paused || c.inactive ? 0 : c.ownVx * kDt;
    EXPECT_NEAR(k->x, x0 + c.dx + moved, 1e-3);
    EXPECT_NEAR(k->rotation, c.turn, 1e-3);
    EXPECT_NEAR(box2d::body(*kb)->GetPosition().x * Physics::kScale, x0 + c.dx + moved, 1e-3);
    if (!c.paused) {
      EXPECT_NEAR(during.x, c.glides ? c.ownVx + c.dx / kDt : c.ownVx, 0.1);
    }
    EXPECT_NEAR(kb->linearVelocity().x, c.ownVx, 1e-3) << "its own velocity comes back";
    EXPECT_NEAR(kb->angularVelocity(), 0, 1e-3);
    physics.stop();
    k->removeSelf();
  }
}

// A gliding kinematic body carries what it pushes; one that jumps away
// leaves a body it touched at rest.
TEST_F(PhysicsTest, GlidersPushAndJumpersLeaveAlone) {
  physics.setGravity(0, 0);
  Rect* paddle = rect(0, 0, 20, 20);
  Rect* ball = rect(20.5, 0, 20, 20);
  physics.addBody(paddle, {BodyType::Kinematic, {ShapeDef::box(20, 20)}, "paddle"});
  Body* bb = physics.addBody(ball, {BodyType::Dynamic, {ShapeDef::box(20, 20)}, "ball"});
  steps(1);
  for (int i = 1; i <= 10; ++i) {
    paddle->x = 2.0 * i;
    steps(1);
  }
  EXPECT_GT(bb->linearVelocity().x, 60) << "pushed at the paddle's 120 units/s";
  EXPECT_GE(ball->x, paddle->x + 19);
  bb->setLinearVelocity(0, 0);
  ball->x = paddle->x + 20.2;
  steps(2);
  paddle->x = -400;   // wraps away
  steps(1);
  EXPECT_NEAR(bb->linearVelocity().x, 0, 1e-3);
  EXPECT_NEAR(paddle->x, -400, 1e-3);
}

TEST_F(PhysicsTest, DefaultShapeIsTheObjectsBoxAtItsAnchor) {
  Rect* r = rect(100, 100, 40, 20);
  r->anchorX = 0;
  r->anchorY = 0;   // (x, y) is the top-left corner: the box lies right and below
  Body* b = physics.addBody(r, {BodyType::Static, {}, "plate"});
  b2AABB box = box2d::body(*b)->GetFixtureList()->GetAABB(0);
  EXPECT_NEAR(box.lowerBound.x * Physics::kScale, 100, 0.5);
  EXPECT_NEAR(box.upperBound.x * Physics::kScale, 140, 0.5);
  EXPECT_NEAR(box.lowerBound.y * Physics::kScale, 100, 0.5);
  EXPECT_NEAR(box.upperBound.y * Physics::kScale, 120, 0.5);
}

TEST_F(PhysicsTest, BadShapesAreLoggedAndReplaced) {
  const std::vector<ShapeDef> bad = {
      ShapeDef::polygon({{0, 0}, {10, 0}}),                      // too few vertices
      ShapeDef::polygon({{0, 0}, {10, 0}, {20, 0}}),             // no area
      ShapeDef::polygon(std::vector<Vec2>(9, Vec2{1, 1})),       // too many
      ShapeDef::circle(0), ShapeDef::box(0, 10)};
  for (const ShapeDef& s : bad) {
    takeEvents();
    Rect* r = rect(0, 0, 10, 10);
    Body* b = physics.addBody(r, {BodyType::Dynamic, {s}, "odd"});
    ASSERT_NE(b, nullptr);
    EXPECT_NE(box2d::body(*b)->GetFixtureList(), nullptr);
    EXPECT_EQ(takeEvents().console.size(), 1u);
  }
  steps(2);   // and the world still steps
}

// Box2D aborts the program on NaN, infinite or negative inputs; none of
// these may reach it.
TEST_F(PhysicsTest, NumbersBox2DWouldRejectAreKeptOut) {
  const double nan = std::nan(""), inf = INFINITY;
  Rect* floor = rect(0, 100, 300, 20);
  physics.addBody(floor, {BodyType::Static, {}, "floor"});
  std::vector<ShapeDef> shapes = {ShapeDef::box(nan, 10), ShapeDef::box(10, inf),
                                  ShapeDef::circle(nan), ShapeDef::circle(-3),
                                  ShapeDef::box(10, 10, -1), ShapeDef::box(10, 10, nan, inf, -2),
                                  ShapeDef::polygon({{0, 0}, {nan, 0}, {0, 10}}),
                                  ShapeDef::polygon({{0, 0}, {1e39, 0}, {0, 10}})};
  std::vector<Body*> bodies;
  for (const ShapeDef& sh : shapes) {
    BodyDef def{BodyType::Dynamic, {sh}, "odd"};
    def.linearDamping = -1;
    def.angularDamping = nan;
    def.gravityScale = inf;
    bodies.push_back(physics.addBody(rect(0, 50), def));
  }
  Rect* lost = rect(nan, inf);
  Body* lb = physics.addBody(lost, {BodyType::Dynamic, {}, "lost"});
  ASSERT_NE(lb, nullptr);
  for (Body* b : bodies) {
    b->setLinearVelocity(nan, inf);
    b->setAngularVelocity(nan);
    b->setGravityScale(nan);
    b->applyForce(inf, 0);
    b->applyLinearImpulse(0, nan);
  }
  physics.setGravity(nan, 9.8);
  EXPECT_DOUBLE_EQ(physics.gravity().y, 9.8);
  TouchJoint* j = physics.joint(physics.newTouchJoint(bodies[0]->object(), nan, nan));
  ASSERT_NE(j, nullptr);
  j->setTarget(inf, 0);
  j->setMaxForce(nan);
  j->setFrequency(-5);
  j->setDampingRatio(nan);
  steps(5);
  bodies[1]->object()->x = nan;   // the game moves an object somewhere impossible
  steps(5);
  for (Body* b : bodies) {
    EXPECT_TRUE(std::isfinite(box2d::body(*b)->GetPosition().x));
    EXPECT_TRUE(std::isfinite(b->object()->y));
  }
  EXPECT_TRUE(std::isfinite(lost->x)) << "a dynamic body puts its object back in place";
}

// Collision events --------------------------------------------------------

struct Seen {
  std::string a, b;
  bool worldLocked;
};

TEST_F(PhysicsTest, CollisionBeganArrivesAfterTheStepNamingBothBodies) {
  physics.setGravity(0, 0);
  Rect* player = rect(0, 0);
  Rect* coin = rect(50, 0);
  Body* pb = physics.addBody(player, {BodyType::Dynamic, {ShapeDef::box(20, 20)}, "player"});
  physics.addBody(coin, {BodyType::Static, {ShapeDef::circle(10)}, "coin"});
  std::vector<Seen> seen;
  std::vector<Collision> got;
  physics.addCollisionListener([&](const Collision& c) {
    seen.push_back({c.name1, c.name2, box2d::world(physics)->IsLocked()});
    got.push_back(c);
  });
  pb->setLinearVelocity(600, 0);
  int stepOfContact = -1;
  for (int i = 0; i < 30 && seen.empty(); ++i) {
    physics.step(kDt);
    if (!seen.empty()) stepOfContact = i;
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_GE(stepOfContact, 0);
  EXPECT_FALSE(seen[0].worldLocked) << "delivered from inside b2World::Step";
  EXPECT_TRUE(got[0].is("player", "coin"));
  EXPECT_TRUE(got[0].is("coin", "player"));
  EXPECT_EQ(got[0].objectNamed("coin"), coin);
  EXPECT_EQ(got[0].objectNamed("player"), player);
  EXPECT_EQ(got[0].other("player"), "coin");
  EXPECT_EQ(got[0].objectNamed("nobody"), nullptr);

  // Touching on: no second "began".
  steps(3);
  EXPECT_EQ(seen.size(), 1u);
}

// A hero left standing still must still notice a hazard the game moves
// onto it, however long it has rested.
TEST_F(PhysicsTest, PlacedObjectsHitBodiesAtRest) {
  Rect* floor = rect(0, 100, 300, 20);
  physics.addBody(floor, {BodyType::Static, {ShapeDef::box(300, 20)}, "floor"});
  Rect* hero = rect(0, 80);
  physics.addBody(hero, {BodyType::Dynamic, {ShapeDef::box(20, 20)}, "player"});
  Rect* spike = rect(200, 80);
  physics.addBody(spike, {BodyType::Static, {ShapeDef::box(10, 10).group(-1)}, "spike"});
  Rect* knight = rect(-200, 80);
  physics.addBody(knight, {BodyType::Kinematic, {ShapeDef::box(10, 10)}, "knight"});
  std::vector<std::string> hits;
  physics.addCollisionListener([&](const Collision& c) {
    if (c.name1 == "player" || c.name2 == "player") hits.push_back(c.other("player"));
  });
  steps(180);   // three seconds of rest
  hits.clear();
  spike->x = 5;
  steps(1);
  knight->x = -5;
  steps(1);
  EXPECT_EQ(hits, (std::vector<std::string>{"spike", "knight"}));
}

TEST_F(PhysicsTest, OneEventPerBodyPairPerStep) {
  physics.setGravity(0, 0);
  Rect* hero = rect(0, 0);
  ShapeDef body = ShapeDef::box(20, 20);
  ShapeDef feet = ShapeDef::box(20, 4);
  feet.centerY = 10;
  physics.addBody(hero, {BodyType::Dynamic, {body, feet}, "player"});
  Rect* coin = rect(0, 5);   // overlaps both fixtures from the first step
  physics.addBody(coin, {BodyType::Static, {ShapeDef::circle(10)}, "coin"});
  int coins = 0;
  physics.addCollisionListener([&](const Collision& c) { coins += c.is("player", "coin"); });
  steps(1);
  EXPECT_EQ(coins, 1);
}

// What touches a body now, whether or not its contact began while anyone
// listened: the way to find items already lying on the hero.
TEST_F(PhysicsTest, TouchingListsTheBodiesInContactNow) {
  physics.setGravity(0, 0);
  Rect* hero = rect(0, 0);
  physics.addBody(hero, {BodyType::Dynamic, {ShapeDef::box(20, 20)}, "player"});
  Rect* coin = rect(5, 0);
  physics.addBody(coin, {BodyType::Kinematic, {ShapeDef::circle(10)}, "coin"});
  Rect* key = rect(-5, 5);
  physics.addBody(key, {BodyType::Kinematic, {ShapeDef::circle(10)}, "key"});
  Rect* far = rect(200, 0);
  physics.addBody(far, {BodyType::Kinematic, {ShapeDef::circle(10)}, "gem"});
  Rect* bare = rect(0, 0);   // no body

  EXPECT_TRUE(physics.touching(hero).empty()) << "nothing touches before the first step";
  steps(1);
  auto names = [&](const DisplayObject* o) {
    std::vector<std::string> n;
    for (Body* b : physics.touching(o)) n.push_back(b->name());
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(hero), (std::vector<std::string>{"coin", "key"}));
  EXPECT_EQ(names(coin), (std::vector<std::string>{"player"}));
  EXPECT_TRUE(names(far).empty());
  EXPECT_TRUE(names(bare).empty());
  EXPECT_TRUE(names(nullptr).empty());

  key->removeSelf();   // its body goes with it
  coin->x = 100;       // moved away: the contact ends at the next step
  steps(1);
  EXPECT_TRUE(names(hero).empty());
}

TEST_F(PhysicsTest, SensorsReportButDoNotStop) {
  physics.setGravity(0, 0);
  Rect* player = rect(0, 0);
  Rect* door = rect(50, 0);
  Body* pb = physics.addBody(player, {BodyType::Dynamic, {ShapeDef::box(20, 20)}, "player"});
  ShapeDef zone = ShapeDef::box(20, 20);
  zone.isSensor = true;
  physics.addBody(door, {BodyType::Static, {zone}, "door"});
  int hits = 0;
  physics.addCollisionListener([&](const Collision& c) { hits += c.is("player", "door"); });
  pb->setLinearVelocity(300, 0);
  steps(30);
  EXPECT_EQ(hits, 1);
  EXPECT_GT(player->x, 100);   // went straight through
}

// Group index filter: bodies sharing a negative group never collide; any
// other group pair follows the category and mask bits.
TEST_F(PhysicsTest, NegativeGroupNeverCollides) {
  struct Case {
    int groupA, groupB;
    bool collide;
  };
  const Case cases[] = {{-1, -1, false}, {0, 0, true}, {-1, 0, true}, {-1, -2, true}, {1, 1, true}};
  for (const Case& c : cases) {
    Group g;
    Physics p;
    p.start();
    Rect* floor = g.make<Rect>(200, 20);
    floor->y = 100;
    p.addBody(floor, {BodyType::Static, {ShapeDef::box(200, 20).group(c.groupA)}, "floor"});
    Rect* box = g.make<Rect>(20, 20);
    box->y = 60;
    p.addBody(box, {BodyType::Dynamic, {ShapeDef::box(20, 20).group(c.groupB)}, "box"});
    int hits = 0;
    p.addCollisionListener([&](const Collision&) { ++hits; });
    for (int i = 0; i < 60; ++i) p.step(kDt);
    EXPECT_EQ(hits > 0, c.collide) << c.groupA << " vs " << c.groupB;
    EXPECT_EQ(box->y < 100, c.collide) << "resting on the floor or fallen through";
  }
}

// Three boxes overlapping at once give three events in one step. The first
// listener call removes one body and the object of another; the events that
// name them must not arrive, and nothing may touch freed memory.
TEST_F(PhysicsTest, RemovingBodiesWhileEventsAreDeliveredIsSafe) {
  physics.setGravity(0, 0);
  Rect* a = rect(0, 0);
  Rect* b = rect(5, 0);
  Rect* c = rect(10, 0);
  physics.addBody(a, {BodyType::Dynamic, {}, "a"});
  physics.addBody(b, {BodyType::Dynamic, {}, "b"});
  physics.addBody(c, {BodyType::Dynamic, {}, "c"});
  std::vector<std::string> pairs;
  bool first = true;
  physics.addCollisionListener([&](const Collision& e) {
    pairs.push_back(e.name1 < e.name2 ? e.name1 + e.name2 : e.name2 + e.name1);
    if (!first) return;
    first = false;
    // Remove what the event names and add a fresh body.
    DisplayObject* victim = e.object1;
    DisplayObject* other = e.object2;
    physics.removeBody(victim);
    other->removeSelf();
    Rect* d = rect(400, 400);
    physics.addBody(d, {BodyType::Dynamic, {}, "d"});
  });
  int second = 0;
  physics.addCollisionListener([&](const Collision& e) {
    ++second;
    EXPECT_NE(e.object1, nullptr);
    EXPECT_NE(e.object2, nullptr);
  });
  steps(1);
  ASSERT_EQ(pairs.size(), 1u) << "the other two pairs each name a removed body";
  EXPECT_EQ(second, 0) << "the second listener must not hear the removed pair";
  steps(1);
  EXPECT_EQ(physics.bodyCount(), 2u);   // the untouched one and "d"
}

TEST_F(PhysicsTest, ListenersCanRemoveThemselves) {
  physics.setGravity(0, 0);
  physics.addBody(rect(0, 0), {BodyType::Dynamic, {}, "a"});
  physics.addBody(rect(5, 0), {BodyType::Dynamic, {}, "b"});
  physics.addBody(rect(10, 0), {BodyType::Dynamic, {}, "c"});
  int calls = 0;
  ListenerId id = 0;
  id = physics.addCollisionListener([&](const Collision&) {
    ++calls;
    physics.removeCollisionListener(id);
  });
  steps(2);
  EXPECT_EQ(calls, 1);
}

// Listeners are called in place, not copied: one that removes itself, or
// adds so many others that their storage grows, must still find what it
// captured (a heap-held string, so a freed or moved closure shows under the
// sanitizer).
TEST_F(PhysicsTest, AListenerOutlivesItsOwnRemovalAndNewListeners) {
  physics.setGravity(0, 0);
  physics.addBody(rect(0, 0), {BodyType::Dynamic, {}, "a"});
  physics.addBody(rect(5, 0), {BodyType::Dynamic, {}, "b"});
  std::vector<std::string> heard;
  int added = 0;
  ListenerId id = 0;
  id = physics.addCollisionListener([&, tag = std::string(64, 'x')](const Collision&) {
    physics.removeCollisionListener(id);
    for (int i = 0; i < 100; ++i) physics.addCollisionListener([&](const Collision&) { ++added; });
    heard.push_back(tag);
  });
  steps(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::string(64, 'x'));
  EXPECT_EQ(added, 0) << "listeners added during a delivery hear from the next step on";
}

TEST_F(PhysicsTest, RemovedObjectTakesItsBodyAlong) {
  Rect* r = rect(0, 0);
  Body* b = physics.addBody(r, {BodyType::Dynamic, {}, "gone"});
  EXPECT_EQ(r->body(), b);
  EXPECT_EQ(b->object(), r);
  r->removeSelf();
  steps(1);
  EXPECT_EQ(physics.bodyCount(), 0u);
  EXPECT_EQ(box2d::world(physics)->GetBodyCount(), 1);   // only the joints' ground anchor
}

TEST_F(PhysicsTest, AddingABodyAgainReplacesIt) {
  Rect* r = rect(0, 0);
  physics.addBody(r, {BodyType::Dynamic, {}, "first"});
  Body* b = physics.addBody(r, {BodyType::Static, {}, "second"});
  EXPECT_EQ(physics.bodyCount(), 1u);
  EXPECT_EQ(r->body(), b);
  EXPECT_EQ(b->name(), "second");
  EXPECT_TRUE(physics.removeBody(r));
  EXPECT_EQ(r->body(), nullptr);
  EXPECT_FALSE(physics.removeBody(r));
  EXPECT_FALSE(physics.removeBody(nullptr));
}

TEST_F(PhysicsTest, PauseHoldsStopForgets) {
  Rect* r = rect(0, 0);
  physics.addBody(r, {BodyType::Dynamic, {}, "faller"});
  physics.pause();
  EXPECT_TRUE(physics.isStarted());
  EXPECT_FALSE(physics.isRunning());
  steps(30);
  EXPECT_DOUBLE_EQ(r->y, 0);
  physics.start();
  steps(30);
  EXPECT_GT(r->y, 0);
  physics.stop();
  EXPECT_FALSE(physics.isStarted());
  EXPECT_EQ(r->body(), nullptr);
  EXPECT_EQ(physics.bodyCount(), 0u);
  steps(1);   // a stopped world ignores steps
}

// Touch joint ---------------------------------------------------------------

TEST_F(PhysicsTest, TouchJointPullsTheBodyToItsTarget) {
  physics.setGravity(0, 0);
  Rect* hero = rect(0, 0);
  physics.addBody(hero, {BodyType::Dynamic, {ShapeDef::box(20, 20)}, "player"});
  TouchJoint* j = physics.joint(physics.newTouchJoint(hero, 0, 0));
  ASSERT_NE(j, nullptr);
  EXPECT_NEAR(j->maxForce(), 1000 * hero->body()->mass(), 1e-3);
  j->setTarget(120, -60);
  EXPECT_NEAR(j->target().x, 120, 1e-4);
  steps(120);
  EXPECT_NEAR(hero->x, 120, 1.0);
  EXPECT_NEAR(hero->y, -60, 1.0);

  // A weak pull cannot hold against gravity.
  physics.setGravity(0, 9.8);
  j->setMaxForce(0.1 * hero->body()->mass());
  steps(60);
  EXPECT_GT(hero->y, 0);
}

// Each way a joint ends frees it: its handle then finds nothing, removing it
// again is harmless, and the world holds no Box2D joint for it.
TEST_F(PhysicsTest, EveryEndOfAJointLeavesItsHandleEmpty) {
  enum class End { Removed, BodyRemoved, ObjectRemoved, BodyReplaced, Stopped };
  const struct {
    End end;
    const char* what;
  } cases[] = {
      {End::Removed, "removeJoint (a drag's end)"},
      {End::BodyRemoved, "removeBody"},
      {End::ObjectRemoved, "the object removed, noticed at the next step"},
      {End::BodyReplaced, "addBody again on the same object"},
      {End::Stopped, "stop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    physics.start();
    Rect* hero = rect(0, 0);
    Rect* other = rect(100, 0);
    physics.addBody(hero, {BodyType::Dynamic, {}, "player"});
    physics.addBody(other, {BodyType::Dynamic, {}, "other"});
    const JointId h = physics.newTouchJoint(hero, 0, 0);
    const JointId kept = physics.newTouchJoint(other, 100, 0);
    ASSERT_TRUE(h);
    ASSERT_NE(physics.joint(h), nullptr);
    EXPECT_EQ(physics.joint(h)->object(), hero);
    EXPECT_EQ(physics.joint(h)->id(), h);
    EXPECT_EQ(physics.jointCount(), 2u);
    switch (c.end) {
      case End::Removed: physics.removeJoint(h); break;
      case End::BodyRemoved: physics.removeBody(hero); break;
      case End::ObjectRemoved: hero->removeSelf(); steps(1); break;
      case End::BodyReplaced: physics.addBody(hero, {BodyType::Dynamic, {}, "player"}); break;
      case End::Stopped: physics.stop(); break;
    }
    EXPECT_EQ(physics.joint(h), nullptr);
    physics.removeJoint(h);   // a drag ending after its joint did
    if (c.end == End::Stopped) {
      EXPECT_EQ(physics.jointCount(), 0u);
      EXPECT_EQ(physics.joint(kept), nullptr);
    } else {
      // Only the joint that ended went; the other still pulls.
      EXPECT_EQ(physics.jointCount(), 1u);
      EXPECT_EQ(box2d::world(physics)->GetJointCount(), 1);
      ASSERT_NE(physics.joint(kept), nullptr);
      EXPECT_EQ(physics.joint(kept)->object(), other);
    }
    physics.stop();
    if (c.end != End::ObjectRemoved) hero->removeSelf();
    other->removeSelf();
  }
}

TEST_F(PhysicsTest, AStaleJointHandleNeverFindsALaterJoint) {
  Rect* hero = rect(0, 0);
  Rect* wall = rect(100, 0);
  physics.addBody(hero, {BodyType::Dynamic, {}, "player"});
  physics.addBody(wall, {BodyType::Static, {}, "wall"});
  EXPECT_FALSE(physics.newTouchJoint(wall, 0, 0)) << "static bodies cannot be dragged";
  EXPECT_FALSE(physics.newTouchJoint(nullptr, 0, 0));
  EXPECT_EQ(physics.joint(JointId{}), nullptr);
  physics.removeJoint(JointId{});

  // Drag after drag on the same hero: each new joint has a new number, and
  // an old handle, removed again, never ends the joint held now.
  std::vector<JointId> old;
  for (int i = 0; i < 4; ++i) {
    const JointId h = physics.newTouchJoint(hero, 0, 0);
    for (const JointId& o : old) {
      EXPECT_NE(o, h);
      EXPECT_EQ(physics.joint(o), nullptr);
      physics.removeJoint(o);
    }
    ASSERT_NE(physics.joint(h), nullptr);
    physics.joint(h)->setTarget(10.0 * i, 0);
    steps(1);
    physics.removeJoint(h);
    old.push_back(h);
  }
  EXPECT_EQ(physics.jointCount(), 0u);
  EXPECT_EQ(box2d::world(physics)->GetJointCount(), 0);

  // Nor does a handle from another world find a joint of this one.
  Physics second;
  Group root2;
  Rect* hero2 = root2.make<Rect>(20, 20);
  second.addBody(hero2, {BodyType::Dynamic, {}, "player"});
  const JointId h2 = second.newTouchJoint(hero2, 0, 0);
  ASSERT_TRUE(h2);
  for (const JointId& o : old) EXPECT_NE(o, h2);
  const JointId mine = physics.newTouchJoint(hero, 0, 0);
  EXPECT_EQ(physics.joint(h2), nullptr);
  physics.removeJoint(h2);
  EXPECT_NE(physics.joint(mine), nullptr) << "another world's handle ended this world's joint";
  EXPECT_NE(second.joint(h2), nullptr);
}

TEST_F(PhysicsTest, StoppingFromAListenerEndsDeliveryCleanly) {
  physics.setGravity(0, 0);
  Rect* a = rect(0, 0);
  physics.addBody(a, {BodyType::Dynamic, {}, "a"});
  physics.addBody(rect(5, 0), {BodyType::Dynamic, {}, "b"});
  physics.addBody(rect(10, 0), {BodyType::Dynamic, {}, "c"});
  const JointId j = physics.newTouchJoint(a, 0, 0);
  int calls = 0;
  physics.addCollisionListener([&](const Collision&) {
    ++calls;
    physics.stop();
  });
  steps(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(physics.isStarted());
  EXPECT_EQ(physics.joint(j), nullptr);
  EXPECT_EQ(a->body(), nullptr);
  physics.start();   // and the world can start again
  physics.addBody(a, {BodyType::Dynamic, {}, "a"});
  steps(1);
  EXPECT_EQ(physics.bodyCount(), 1u);
}

}  // namespace
}  // namespace qm
