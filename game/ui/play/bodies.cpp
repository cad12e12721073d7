#include "game/ui/play/bodies.h"

#include <iterator>
#include <utility>

namespace play {

namespace {
// In the order of the enum.
constexpr const char* kNames[] = {
    "",        "player", "ground_1", "ground_2", "ground_3", "spikes", "fb1",
    "fb2",     "bug",    "oink",     "eagle",    "coin",     "apple",  "cherry",
    "gem",     "key",    "chest",    "rock",     "door",     "spider", "knight",
    "slug",    "orge",   "skeleton_1", "skeleton_2",
};
static_assert(std::size(kNames) == static_cast<std::size_t>(Body::Skeleton2) + 1,
              "one name for each kind of body");
}  // namespace

const char* name_of(Body b) { return kNames[static_cast<int>(b)]; }

Body body_kind(std::string_view name) {
  if (name.empty()) return Body::None;
  for (std::size_t i = 1; i < std::size(kNames); ++i)
    if (name == kNames[i]) return static_cast<Body>(i);
  return Body::None;
}

Body other_than(const qm::Collision& c, Body self) {
  const Body a = body_kind(c.name1), b = body_kind(c.name2);
  if (a == self && b != self) return b;
  if (b == self && a != self) return a;
  return Body::None;
}

qm::BodyDef body_def(Body b, qm::BodyType type, std::vector<qm::ShapeDef> shapes) {
  qm::BodyDef d;
  d.type = type;
  d.name = name_of(b);
  d.shapes = std::move(shapes);
  return d;
}

qm::BodyDef kinematic_body(Body b, qm::ShapeDef shape) {
  return body_def(b, qm::BodyType::Kinematic, {std::move(shape)});
}

}  // namespace play
