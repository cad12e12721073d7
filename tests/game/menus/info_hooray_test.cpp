// The info screen (logo flips, back to the menu) and the completion screen
// (progress restart, harp, on to the picker with the theme).
#include "menus_fixture.h"

namespace menus_test {
namespace {

// Starts whole headless games through the Game fixture and reads back what the info and completion
// screens leave on the stage, in the event log and in the stored settings. The info tests walk
// splash, menu and info button by to_info(), and the scene they land on is named "share". The
// completion tests set the scene variable from_game and cross-fade to "hooray", much as play does.
// The log checks count entries, so a test that wants only its own calls clear_events() first.
TEST(Info, VersionLineAndCredits) {
  Game r;
  r.to_info();
  auto* v = dynamic_cast<qm::Text*>(r->object("version_line"));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->text(), "Quillmarch (v)" + game::VERSION);
  // The line above follows game::VERSION while this one pins the literal, so a new version number
  // needs an edit here too.
  EXPECT_EQ(v->text(), "Quillmarch (v)2.0");
  EXPECT_DOUBLE_EQ(r->object("panel")->x, 0);
  EXPECT_EQ(analytics({"info", "scene", "show"}), 1);
  // Roles end on one vertical line; names start just right of it.
  const double line = r->object("credit_role_1")->contentBounds().x2;
  for (const char* role : {"credit_role_2", "credit_role_3"})
    EXPECT_NEAR(r->object(role)->contentBounds().x2, line, 0.5) << role;
  for (const char* name : {"credit_name_1_1", "credit_name_2_1", "credit_name_3_1", "credit_name_3_2",
                           "credit_name_3_3"}) {
    ASSERT_NE(r->object(name), nullptr) << name;
    EXPECT_GT(r->object(name)->contentBounds().x1, line) << name;
    // The right-hand limit keeps a name beside its role: it may start at most a tenth of the
    // content width past the roles' common edge.
    EXPECT_LT(r->object(name)->contentBounds().x1, line + 0.1 * game::contentW) << name;
  }
  // The third role's first name shares its line; the other two stand below.
  EXPECT_NEAR(r->object("credit_name_3_1")->y, r->object("credit_role_3")->y, 0.01);
  // y grows downwards, so a greater y is a lower line.
  EXPECT_GT(r->object("credit_name_3_2")->y, r->object("credit_name_3_1")->y);
  EXPECT_GT(r->object("credit_name_3_3")->y, r->object("credit_name_3_2")->y);
}

// On every screen shape, everything on the info panel stays inside the clear
// width between its gold rails, the credits between the two flags, and
// nothing overlaps its neighbour on the heading row.
TEST(Info, EverythingSitsInsideThePanelRails) {
  // Height to width runs from 1.33 (1440x1920) over 1.5 and 1.78 up to 2 (1080x2160), so both the
  // widest and the narrowest layout get tried.
  const std::vector<std::pair<int, int>> sizes{{540, 960}, {640, 960}, {1080, 2160}, {1440, 1920}};
  for (auto [pw, ph] : sizes) {
    SCOPED_TRACE(std::to_string(pw) + "x" + std::to_string(ph));
    Game r({}, "linux", pw, ph);
    r.to_info();
    const double left = menu_kit::panel_clear_left(), right = menu_kit::panel_clear_right();
    // ASSERT_NE inside a lambda leaves only the lambda: a missing object fails the test, but the
    // loops go on to the remaining names.
    const auto inside = [&](const char* name, double l, double rgt) {
      qm::DisplayObject* o = r->object(name);
      ASSERT_NE(o, nullptr) << name;
      const qm::Box b = o->contentBounds();
      // The tiny slack lets an item stand exactly on a rail without failing through floating-point
      // rounding.
      EXPECT_GE(b.x1, l - 1e-6) << name;
      EXPECT_LE(b.x2, rgt + 1e-6) << name;
      EXPECT_GE(b.y1, game::yMin) << name;
      EXPECT_LE(b.y2, game::yMax) << name;
    };
    for (const char* name : {"back_button", "heading_top", "heading_bottom", "makers_logo",
                             "version_line", "flag_left", "flag_right", "makers_lettering"})
      inside(name, left, right);
    // The credits get narrower limits than the rest, the inner edges of the two flags. The flags
    // have just been held to the rails themselves, so whatever fits between them is inside the
    // rails as well.
    const double fl = r->object("flag_left")->contentBounds().x2;
    const double fr = r->object("flag_right")->contentBounds().x1;
    for (const char* name : {"credit_role_1", "credit_role_2", "credit_role_3", "credit_name_1_1",
                             "credit_name_2_1", "credit_name_3_1", "credit_name_3_2",
                             "credit_name_3_3"})
      inside(name, fl, fr);
    EXPECT_LE(r->object("back_button")->contentBounds().x2,
              r->object("heading_top")->contentBounds().x1);
    EXPECT_LE(r->object("heading_top")->contentBounds().x2,
              r->object("makers_logo")->contentBounds().x1);
  }
}

// A flip is a change of sign in xScale, so two accepted taps bring the first face back. Muting may
// silence the sound but must leave the flip and the badge as they are, hence the same steps in
// both passes.
TEST(Info, LogoFlipsOncePerAcceptedTap) {
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "muted" : "sound on");
    Game r({{"muted", muted}});
    r.to_info();
    clear_events();
    qm::DisplayObject* logo = r->object("makers_logo");
    const double face = logo->xScale;
    r->tapObject("makers_logo");
    r->tapObject("makers_logo");   // inside the 150 ms flip: ignored
    // 200 ms outlasts the 150 ms flip, so the next tap is accepted.
    r->wait(200);
    EXPECT_DOUBLE_EQ(logo->xScale, -face);
    EXPECT_EQ(badges("qlm001"), 1);
    EXPECT_SOUNDS(*r, "skrell", muted ? 0 : 1);
    r->tapObject("makers_logo");
    r->wait(200);
    EXPECT_DOUBLE_EQ(logo->xScale, face);
    EXPECT_EQ(badges("qlm001"), 2);
    // Counts run on from clear_events(): two accepted flips make two sounds in total. Without the
    // sound files the macro checks nothing.
    EXPECT_SOUNDS(*r, "skrell", muted ? 0 : 2);
  }
}

TEST(Info, BackLeavesOnceAndEachVisitStartsFresh) {
  Game r;
  r.to_info();
  // Leaves the logo mirrored on purpose. Without this flip the last check would pass even if the
  // old screen were kept.
  r->tapObject("makers_logo");
  r->wait(200);
  clear_events();
  r->tapObject("back_button");
  r->tapObject("back_button");
  r->wait(kLeaveMs);
  EXPECT_EQ(scene(*r), "menu");
  r->wait(kEntranceMs);
  // The menu's first showing was cleared from the log before the two back taps, so the one entry
  // left is this return.
  EXPECT_EQ(analytics({"menu", "scene", "show"}), 1);
  r->tapObject("info_button");
  r->wait(kLeaveMs + kEntranceMs);
  ASSERT_EQ(scene(*r), "share");
  EXPECT_GT(r->object("makers_logo")->xScale, 0) << "a fresh screen has the logo unflipped";
}

// Arrive at the completion screen as the bridge does after the last chest.
void arrive_at_hooray(Game& r) {
  r.to_menu();
  // Has to be set before the scene change. It is still in force when the button leads on to the
  // picker, whose panel then stands in place without rising.
  r->engine().scenes().setVar("from_game", true);
  r->gotoScene("hooray", qm::Effect::CrossFade, 750);
  r->wait(750 + 50);
  ASSERT_EQ(scene(*r), "hooray");
}

// The card never reaches down onto the button, and both stay on the screen,
// whatever its shape.
TEST(Hooray, CardClearsTheButtonOnEveryScreenShape) {
  const std::vector<std::pair<int, int>> sizes{{540, 960}, {640, 960}, {1080, 2160}, {1440, 1920}};
  for (auto [pw, ph] : sizes) {
    SCOPED_TRACE(std::to_string(pw) + "x" + std::to_string(ph));
    Game r({}, "linux", pw, ph);
    arrive_at_hooray(r);
    r->wait(1000);
    const qm::Box card = r->object("congrats")->contentBounds();
    const qm::Box button = r->object("button_backer")->contentBounds();
    // Strictly less: even touching counts as a failure here.
    EXPECT_LT(card.y2, button.y1);
    for (const qm::Box& b : {card, button}) {
      EXPECT_GE(b.x1, game::xMin - 1e-6);
      EXPECT_LE(b.x2, game::xMax + 1e-6);
      EXPECT_GE(b.y1, game::yMin - 1e-6);
      EXPECT_LE(b.y2, game::yMax + 1e-6);
    }
  }
}

// Level 36 is one past the last stage, as five pages of seven make 35, so it stands for a finished
// game. The steps of arrive_at_hooray() are written out because the settings must also be read in
// the middle of the fade.
TEST(Hooray, RestartsProgressKeepsTheScoreAndPlaysTheHarpOnce) {
  Game r({{"level", 36}, {"on_deck", 36}, {"total", 7777}});
  r.to_menu();
  clear_events();
  r->engine().scenes().setVar("from_game", true);
  r->gotoScene("hooray", qm::Effect::CrossFade, 750);
  // Two frames are far less than the 750 ms fade, so this catches a restart done at the start of
  // the change instead of at its end.
  r->frames(2);
  EXPECT_EQ(setting_int("level"), 36) << "nothing changes before the screen has come in";
  r->wait(750 + 50);
  EXPECT_EQ(setting_int("level"), 1);
  EXPECT_EQ(setting_int("on_deck"), 1);
  EXPECT_EQ(settings_mgr::getLong("total", 0), 7777);
  EXPECT_EQ(analytics({"hooray", "scene", "show"}), 1);
  r->wait(100);
  EXPECT_SOUNDS(*r, "harp", 1);
  // Two more seconds give a repeated harp the time to show up in the count.
  r->wait(2000);
  EXPECT_SOUNDS(*r, "harp", 1);
  EXPECT_SOUNDS(*r, "play_bg_music", 0);
}

TEST(Hooray, ButtonLeadsToThePickerOnceWithTheTheme) {
  Game r({{"level", 36}, {"on_deck", 36}});
  arrive_at_hooray(r);
  r->wait(200);
  clear_events();
  // Lettering and backing are two objects but one button: a tap on either uses it up, so the pair
  // gives one badge and one log entry.
  r->tapObject("button_text");
  r->tapObject("button_backer");
  EXPECT_EQ(badges("qlm005"), 1);
  EXPECT_EQ(analytics({"hooray", "tapped", "hooray"}), 1);
  r->wait(155 + 250 + 20);
  EXPECT_SOUNDS(*r, "play_bg_music", 1);
  r->wait(800);
  ASSERT_EQ(scene(*r), "picker");
  EXPECT_EQ(badges("qlm005"), 1);
  EXPECT_DOUBLE_EQ(r->object("panel")->y, 0) << "from_game: the panel is already in place";
  // Progress went back to level 1 on the completion screen, so the picker opens on page 1 with
  // stage 1 alone startable.
  EXPECT_EQ(flags(*r)["page"], 1);
  EXPECT_EQ(shown(*r, "stage_button_1"), true);
  EXPECT_EQ(shown(*r, "stage_button_2"), false);
}

TEST(Hooray, ASecondVisitIsArmedAgain) {
  Game r({{"level", 36}, {"on_deck", 36}});
  arrive_at_hooray(r);
  r->tapObject("button_backer");
  r->wait(1500);
  ASSERT_EQ(scene(*r), "picker");
  // The picker clears from_game once it has come in, so a second arrival has to set it again.
  r->engine().scenes().setVar("from_game", true);
  r->gotoScene("hooray", qm::Effect::CrossFade, 750);
  r->wait(900);
  clear_events();
  r->tapObject("button_backer");
  // Counted with no wait after the tap: the badge is given at the tap itself, not after the press
  // animation.
  EXPECT_EQ(badges("qlm005"), 1);
  EXPECT_DOUBLE_EQ(r->object("button_backer")->yScale <= 0.5 ? 1 : 0, 1);
}

}  // namespace
}  // namespace menus_test
