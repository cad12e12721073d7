// The lists of pictures a play screen hands over for the screen after it
// are the pictures that screen shows: for every level, what its bridge and
// its cave have on the stage once they have settled is exactly their list
// (a picture left off would be decoded and uploaded at the change of scene;
// one listed for nothing would be decoded ahead for nothing).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "app/harness.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/main.h"
#include "game/ui/play/pictures.h"
#include "game/util/progress.h"

namespace {

// The picture files of every image and sprite on the stage.
std::set<std::string> shown(qm::Group& top) {
  std::set<std::string> out;
  std::function<void(qm::DisplayObject&)> walk = [&](qm::DisplayObject& o) {
    if (o.kind() == qm::Kind::Image) {
      if (auto t = static_cast<qm::Image&>(o).texture()) out.insert(t->file());
    } else if (o.kind() == qm::Kind::Sprite) {
      if (auto t = static_cast<qm::Sprite&>(o).sheet().texture()) out.insert(t->file());
    } else if (o.kind() == qm::Kind::Group) {
      for (auto& c : static_cast<qm::Group&>(o).children()) walk(*c);
    }
  };
  walk(top);
  return out;
}

std::set<std::string> files(const std::vector<std::string>& paths) {
  std::set<std::string> out;
  for (const std::string& p : paths) out.insert(qm::assetPath(p));
  return out;
}

TEST(PlayPictures, EachLevelsScreensShowExactlyTheirLists) {
  app::RunOptions o;
  o.startGame = false;   // no splash or menu on the stage
  app::Harness h(o);
  game::start(h.engine());
  qm::setConsoleEcho(false);
  h.frames(1);
  for (int level = 1; level <= 35; ++level) {
    h.set("on_deck", level);
    h.set("level", level);
    const bool cave = progress::stage_of(level) < 7;
    for (const char* scene : {"bridge", "cave"}) {
      if (std::string(scene) == "cave" && !cave) continue;
      SCOPED_TRACE(std::string(scene) + " of level " + std::to_string(level));
      h.engine().scenes().gotoOrRebuild(scene);   // a bridge after a bridge is built afresh
      h.wait(1500);   // the hero, the items and the bridge's haze are out
      // Only this screen: the one before has gone by now.
      for (const char* other : {"bridge", "cave"})
        if (std::string(other) != scene) h.engine().scenes().removeScene(other);
      h.frames(1);
      const auto expected = files(std::string(scene) == "bridge" ? play::bridge_pictures(level)
                                                                 : play::cave_pictures(level));
      const auto seen = shown(h.engine().stage().top());
      for (const std::string& f : seen) EXPECT_TRUE(expected.count(f)) << "shown, not listed: " << f;
      for (const std::string& f : expected) EXPECT_TRUE(seen.count(f)) << "listed, not shown: " << f;
    }
  }
  qm::takeEvents();
}

}  // namespace
