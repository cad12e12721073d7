#include "game/ui/cave/skeleton.h"

#include <algorithm>
#include <string_view>

namespace cave {

const char* to_string(SkeletonState s) {
  switch (s) {
    case SkeletonState::Empty: return "";
    case SkeletonState::RunThere: return "run there";
    case SkeletonState::Wait: return "wait";
    case SkeletonState::RunBack: return "run back";
  }
  return "";
}

int Skeleton::count(const level_mapper::LevelRow& row) { return std::clamp(row.num_skeletons, 0, 2); }

namespace {
const char* const kNames[2] = {"gfx_skeleton_1", "gfx_skeleton_2"};
constexpr play::Body kBodies[2] = {play::Body::Skeleton1, play::Body::Skeleton2};
}  // namespace

Skeleton::Skeleton(int index, qm::Physics& physics, play::Sheets& sheets, qm::Group& view,
                   const level_mapper::LevelRow& row, Area area)
    : FloorCreature(physics, sheets.make(view, "skeleton", kNames[index])),
      index_(index),
      area_(area),
      placement_(index == 0 ? row.skeleton_1_placement : row.skeleton_2_placement),
      speed_(index == 0 ? row.skeleton_1_speed : row.skeleton_2_speed),
      vertical_(std::string_view(index == 0 ? row.skeleton_1_disposition : row.skeleton_2_disposition) ==
                "vertical") {
  sprite_->xScale = sprite_->yScale = 0.25;
  physics_.addBody(sprite_, kinematic_box(20, 36, kBodies[index]));
}

void Skeleton::place() {
  const double W = area_.W, H = area_.H;
  state_ = SkeletonState::Empty;
  if (vertical_) {
    sprite_->x = placement_ * W;
    sprite_->y = (index_ == 0 ? 0.9 : 0.55) * H;
  } else {
    sprite_->x = 0.1 * W;
    sprite_->y = placement_ * H;
  }
  bottomTurn_ = (index_ == 0 ? 0.92 : 0.91) * H;
  topTurn_ = (index_ == 0 ? 0.58 : 0.55) * H;
}

void Skeleton::tick(double heroX, double lastTouchX) {
  if (!vertical_) return;
  qm::Sprite* o = sprite_;
  const double hx = heroX, lx = lastTouchX;
  const bool crossing = (lx < o->x && hx > o->x) || (lx > o->x && hx < o->x);
  if (state_ == SkeletonState::Empty && crossing) state_ = SkeletonState::RunThere;
  if (state_ == SkeletonState::RunThere) {
    if (!o->isPlaying()) o->play();
    o->y += speed_;
    if (o->y > bottomTurn_) {
      state_ = SkeletonState::Wait;
      o->pause();
    }
  }
  if (state_ == SkeletonState::Wait && crossing) state_ = SkeletonState::RunBack;
  if (state_ == SkeletonState::RunBack) {
    if (!o->isPlaying()) o->play();
    o->y -= speed_;
    if (o->y < topTurn_) {
      state_ = SkeletonState::Empty;
      o->pause();
    }
  }
}

}  // namespace cave
