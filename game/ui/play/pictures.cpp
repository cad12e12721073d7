#include "game/ui/play/pictures.h"

#include <algorithm>

#include "game/sprites/sheets.h"
#include "game/ui/bridge/flyer.h"
#include "game/ui/cave/dragon.h"
#include "game/ui/cave/knight.h"
#include "game/ui/cave/launcher.h"
#include "game/ui/cave/orge.h"
#include "game/ui/cave/skeleton.h"
#include "game/ui/cave/slug.h"
#include "game/ui/cave/spider.h"
#include "game/util/level_mapper.h"
#include "game/util/progress.h"

namespace play {

namespace {

// What both play screens show: the heads-up display (whose item icons are
// also the bursts' pictures), the exit tally, the death popup, the doors,
// the hero and the world flag.
void addShared(std::vector<std::string>& out) {
  for (const char* p : {"gfx/menu_button.png", "gfx/points_backer.png", "gfx/apple.png", "gfx/cherry.png",
                        "gfx/coin.png", "gfx/gem.png", "gfx/key.png", "gfx/high_score_backer.png",
                        "gfx/death_popup.png", "gfx/ye_ole_death_top.png", "gfx/ye_ole_death_bottom.png",
                        "gfx/flag.png"})
    out.emplace_back(p);
}

void addSheets(std::vector<std::string>& out, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (const auto* d = game::sprites::find(n)) out.emplace_back(d->image);
}

std::vector<std::string> unique(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

int clampLevel(int level) { return std::clamp(level, 1, 35); }

}  // namespace

const char* bridge_background(int world) {
  switch (world) {
    case 1: return "gfx/bridge_bg_1.png";
    case 2: return "gfx/bridge_bg_2.png";
    case 3: return "gfx/canyon.png";
    case 4: return "gfx/chalk_walk.png";
    default: return "gfx/final_bg.png";
  }
}

std::vector<std::string> bridge_pictures(int level) {
  level = clampLevel(level);
  const int world = progress::world_of(level);
  std::vector<std::string> out;
  addShared(out);
  for (const char* p : {bridge_background(world), "gfx/bridge_bg_overlay.png", "gfx/gator.png",
                        "gfx/maneater.png", "gfx/trap_door.png", "gfx/skull_gold.png", "fx/glow.png"})
    out.emplace_back(p);
  // Every bridge builds the whole cast; the level only decides what moves.
  addSheets(out, {"door", "main_char_run", "coin", "key", "chest", "knight", "fire_bird", "fb", "spike",
                  "eagle", "bug", "oinker"});
  if (const char* flyer = bridge::Flyer::sheet_of(world)) addSheets(out, {flyer});
  return unique(std::move(out));
}

std::vector<std::string> cave_pictures(int level) {
  level = clampLevel(level);
  const int world = progress::world_of(level);
  const auto& row = level_mapper::row(level);
  std::vector<std::string> out;
  addShared(out);
  out.emplace_back("gfx/cave_bg.png");
  addSheets(out, {"door", "main_char_run", "cherry", "key", "apple", "coin", "gem",
                  cave::Dragon::sheet_of(level, world)});
  if (cave::FireballLauncher::in(row)) addSheets(out, {"fb2"});
  if (cave::Spider::in(row)) addSheets(out, {"spider"});
  if (cave::Knight::in(row)) addSheets(out, {"knight"});
  if (cave::Slug::in(row)) addSheets(out, {"slug"});
  if (cave::Orge::in(row)) addSheets(out, {"orge"});
  if (cave::Skeleton::count(row) > 0) addSheets(out, {"skeleton"});
  return unique(std::move(out));
}

}  // namespace play
