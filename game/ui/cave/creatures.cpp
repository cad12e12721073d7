// The cave's dangers: the dragon with its two fireballs along the top of
// the screen, and the floor creatures the level table puts in (spider,
// knight, slug, orge, two skeletons). Each moves by its own rule in the
// per-frame tick and kills the hero on contact. Creature bodies are
// kinematic boxes centred on the sprite that do not scale with it.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/ui/cave/cave_scene.h"
#include "game/ui/play/bodies.h"
#include "game/util/level_mapper.h"
#include "game/util/sfx_mgr.h"

namespace cave {

const char* to_string(SlugState s) {
  switch (s) {
    case SlugState::InTheGround: return "in the ground";
    case SlugState::ComingOut: return "coming out";
    case SlugState::TheChase: return "the chase";
    case SlugState::GoingIn: return "going in";
    case SlugState::Wait: return "wait";
  }
  return "";
}

const char* to_string(KnightState s) {
  switch (s) {
    case KnightState::Right: return "right";
    case KnightState::Down: return "down";
    case KnightState::Left: return "left";
    case KnightState::Up: return "up";
  }
  return "";
}

const char* to_string(SkeletonState s) {
  switch (s) {
    case SkeletonState::Empty: return "";
    case SkeletonState::RunThere: return "run there";
    case SkeletonState::Wait: return "wait";
    case SkeletonState::RunBack: return "run back";
  }
  return "";
}

namespace {

constexpr double kFlightMs = 750;        // a fireball's flight
constexpr std::int64_t kCoolDownS = 0;   // whole seconds between launches, beyond the first

qm::BodyDef kinematicBox(double w, double h, play::Body kind) {
  return play::body_def(kind, qm::BodyType::Kinematic, {qm::ShapeDef::box(w, h, 0, 0, 0)});
}

// The dragon's look by level: the first matching row.
struct DragonLook {
  const char* sheet;
  double scale, height;
  bool tilts;
};
DragonLook dragon_look(int level, int world) {
  if (world == 2 || level == 30) return {"bee", 0.5, 0.16, true};
  if (world == 3 || level == 31) return {"red_dragon", 0.5, 0.2, false};
  if (world == 4 || level == 32) return {"greenie", 0.55, 0.2, false};
  if (level == 34) return {"twin", 0.65, 0.22, true};
  return {"dragon", 0.7, 0.2, false};
}

// One step of a chaser towards (tx, ty) by s on each axis.
void chase_step(qm::DisplayObject* o, double tx, double ty, double s) {
  if (o->x > tx) o->x -= s;
  else if (o->x < tx - 3) o->x += s;
  if (o->y > ty) o->y -= s;
  else if (o->y < ty - 3) o->y += s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Build and place

void CaveScene::buildDragon() {
  const DragonLook look = dragon_look(level_, world_);
  qm::Sprite* d = sheets_.make(qm::engine().stage().root(), look.sheet, "gfx_dragon");
  d->xScale = d->yScale = look.scale;
  d->y = look.height * H_;
  d->isVisible = false;
  dragonTilts_ = look.tilts;
  dragon_ = d;
  dragonRaw_ = d;
}

void CaveScene::buildFireballs() {
  if (!dragonVisible_) return;
  const bool green = world_ == 2 || level_ == 30;
  const char* names[2] = {"gfx_fb1", "gfx_fb2"};
  for (int i = 0; i < 2; ++i) {
    qm::Sprite* f = sheets_.make(view(), "fb2", names[i]);
    f->isVisible = false;
    if (green) f->tint = qm::Color::rgb255(0x11, 0xF9, 0x41);
    fbs_[i].obj = f;
  }
}

void CaveScene::buildCreatures() {
  auto& v = view();
  auto& ph = qm::engine().physics();
  hasSpider_ = level_mapper::get_num_of_spiders_in_cave(level_) > 0;
  hasKnight_ = level_mapper::get_num_of_knights_in_cave(level_) > 0;
  hasSlug_ = level_mapper::get_num_of_slugs_in_cave(level_) > 0;
  hasOrge_ = level_mapper::get_num_of_orges_in_cave(level_) == 1;
  numSkeletons_ = std::clamp(level_mapper::get_num_skeletons(level_), 0, 2);
  spiderSpeed_ = level_mapper::get_spider_speed(level_);
  slugSpeed_ = level_mapper::get_slug_speed(level_);
  orgeSpeed_ = level_mapper::get_orge_speed(level_);
  knightSpeed_ = level_mapper::get_num_of_knight_1_speed(level_);
  knightRadius_ = level_mapper::get_num_of_knight_1_radius(level_);

  if (hasSpider_) {
    spider_ = sheets_.make(v, "spider", "gfx_spider");
    spider_->xScale = spider_->yScale = 0.5;
    ph.addBody(spider_, kinematicBox(32, 16, play::Body::Spider));
  }
  if (hasKnight_) {
    knight_ = sheets_.make(v, "knight", "gfx_knight_1");
    ph.addBody(knight_, kinematicBox(20, 40, play::Body::Knight));
  }
  if (hasSlug_) {
    slug_ = sheets_.make(v, "slug", "gfx_slug");
    slug_->xScale = slug_->yScale = 0.3;
  }
  if (hasOrge_) {
    orge_ = sheets_.make(v, "orge", "gfx_orge");
    ph.addBody(orge_, kinematicBox(16, 40, play::Body::Orge));
  }
  const char* names[2] = {"gfx_skeleton_1", "gfx_skeleton_2"};
  constexpr play::Body bodies[2] = {play::Body::Skeleton1, play::Body::Skeleton2};
  for (int i = 0; i < numSkeletons_; ++i) {
    Skeleton& s = skeletons_[i];
    s.obj = sheets_.make(v, "skeleton", names[i]);
    s.obj->xScale = s.obj->yScale = 0.25;
    ph.addBody(s.obj, kinematicBox(20, 36, bodies[i]));
  }
}

void CaveScene::placeCreatures() {
  if (dragonRaw_) {
    dragonRaw_->x = 0;
    dragonVx_ = 5;
    dragonRaw_->play();
  }
  if (spider_) {
    spider_->x = 0.5 * W_;
    spider_->y = 0.75 * H_;
    spiderVx_ = spiderSpeed_;
    spiderVy_ = spiderSpeed_ / 2;
    spider_->play();
  }
  if (knight_) {
    const double r = knightRadius_;
    knight_->x = r * W_;
    knight_->y = 0.5 * H_ + r * H_;
    knight_->xScale = -1;
    knight_->yScale = 1;
    knightState_ = mirrored_ ? KnightState::Right : KnightState::Left;
    knight_->play();
  }
  if (slug_) {
    slug_->x = 0.5 * W_;
    slug_->y = 0.75 * H_;
    slug_->play();
  }
  if (orge_) {
    orge_->xScale = mirrored_ ? -0.75 : 0.75;
    orge_->yScale = 0.75;
    orge_->x = exitX_;
    orge_->y = exitY_;
  }
  // Skeletons stand where the level table puts them, not mirrored.
  for (int i = 0; i < numSkeletons_; ++i) {
    Skeleton& s = skeletons_[i];
    const double p = i == 0 ? level_mapper::get_skeleton_1_placement(level_)
                            : level_mapper::get_skeleton_2_placement(level_);
    const std::string disp = i == 0 ? level_mapper::get_skeleton_1_disposition(level_)
                                    : level_mapper::get_skeleton_2_disposition(level_);
    s.speed = i == 0 ? level_mapper::get_skeleton_1_speed(level_) : level_mapper::get_skeleton_2_speed(level_);
    s.vertical = disp == "vertical";
    s.state = SkeletonState::Empty;
    if (s.vertical) {
      s.obj->x = p * W_;
      s.obj->y = (i == 0 ? 0.9 : 0.55) * H_;
    } else {
      s.obj->x = 0.1 * W_;
      s.obj->y = p * H_;
    }
    s.bottomTurn = (i == 0 ? 0.92 : 0.91) * H_;
    s.topTurn = (i == 0 ? 0.58 : 0.55) * H_;
  }
}

// ---------------------------------------------------------------------------
// Motion rules

void CaveScene::dragonTick() {
  qm::Sprite* d = dragonRaw_;
  if (!d) return;
  d->x += dragonVx_;
  if (d->x > W_ || d->x < 0) {
    dragonVx_ = -dragonVx_;
    d->xScale = -d->xScale;
    d->setFrame(1);
    d->play();
  }
  if (dragonTilts_) d->rotation = d->xScale < 0 ? -15 : 15;
  if (!waiting_) d->isVisible = dead_ ? false : dragonVisible_;
}

void CaveScene::spiderTick() {
  qm::Sprite* s = spider_;
  s->x += spiderVx_;
  if (s->x >= W_ || s->x <= 0) {
    spiderVx_ = -spiderVx_;
    s->xScale = -s->xScale;
  }
  s->y += spiderVy_;
  if (s->y >= H_ || s->y <= 0.6 * H_) spiderVy_ = -spiderVy_;
  s->y = std::clamp(s->y, 0.6 * H_, H_);
}

// A clockwise patrol of the rectangle r W .. W - r W across and
// 0.45 H + r H .. H - r H down. A state entered in a frame is also worked in
// that frame when its row comes later.
void CaveScene::knightTick() {
  qm::Sprite* k = knight_;
  const double r = knightRadius_, s = knightSpeed_;
  if (knightState_ == KnightState::Right) {
    k->x += s;
    if (k->x > W_ - r * W_) knightState_ = KnightState::Down;
  }
  if (knightState_ == KnightState::Down) {
    k->y += s;
    if (k->y > H_ - r * H_) {
      knightState_ = KnightState::Left;
      k->xScale = 1;
    }
  }
  if (knightState_ == KnightState::Left) {
    k->x -= s;
    if (k->x < r * W_) knightState_ = KnightState::Up;
  }
  if (knightState_ == KnightState::Up) {
    k->y -= s;
    if (k->y < 0.45 * H_ + r * H_) {
      knightState_ = KnightState::Right;
      k->xScale = -1;
    }
  }
}

void CaveScene::orgeTick() {
  qm::Sprite* o = orge_;
  if (dead_ || waiting_ || finished_) {
    if (o->isPlaying()) o->pause();
    return;
  }
  if (!o->isPlaying()) o->play();
  if (o->x < hero_->x - 5) o->xScale = 0.75;
  else if (o->x > hero_->x + 5) o->xScale = -0.75;
  chase_step(o, hero_->x, hero_->y, orgeSpeed_);
  o->y = std::clamp(o->y, 0.54 * H_, 0.925 * H_);
  o->x = std::clamp(o->x, 0.05 * W_, 0.95 * W_);
}

// In the ground -> coming out (grows at a random spot) -> the chase (3 to 4
// clock seconds, the only time it has a body) -> going in (shrinks) -> wait
// -> in the ground again.
void CaveScene::slugTick() {
  if (dead_ || finished_) return;
  qm::Sprite* s = slug_;
  const double f = s->x < hero_->x - 5 ? -1 : 1;
  if (slugState_ == SlugState::InTheGround) {
    slugState_ = SlugState::ComingOut;
    auto& rnd = qm::engine().random();
    s->x = rnd.range(static_cast<int>(std::floor(0.05 * W_)), static_cast<int>(std::floor(0.95 * W_)));
    s->y = rnd.range(static_cast<int>(std::floor(0.6 * H_)), static_cast<int>(std::floor(0.95 * H_)));
    s->xScale = 0.01 * f;
    s->yScale = 0.01;
    s->alpha = 0;
    slugTween_ = qm::tweenTo(s, play::Props().xScale(0.3 * f).yScale(0.3).alpha(1), 250, 1000, qm::Easing::Linear,
                             [this, s] {
                               slugTween_ = 0;
                               slugState_ = SlugState::TheChase;
                               slugTimeAlive_ = qm::os_time();
                               qm::engine().physics().addBody(s, kinematicBox(22, 16, play::Body::Slug));
                             });
  }
  if (slugState_ == SlugState::TheChase) {
    if (qm::os_time() > slugTimeAlive_ + 3) {
      slugState_ = SlugState::GoingIn;
      if (s->body()) qm::engine().physics().removeBody(s);
    }
    s->xScale = 0.3 * f;
    chase_step(s, hero_->x, hero_->y, slugSpeed_);
    s->y = std::clamp(s->y, 0.6 * H_, 0.925 * H_);
    s->x = std::clamp(s->x, 0.05 * W_, 0.95 * W_);
  }
  if (slugState_ == SlugState::GoingIn) {
    slugState_ = SlugState::Wait;
    s->xScale = 0.3 * f;
    s->yScale = 0.3;
    s->alpha = 1;
    slugTween_ = qm::tweenTo(s, play::Props().xScale(0.01 * f).yScale(0.01).alpha(0), 250, 0, qm::Easing::Linear,
                             [this] {
                               slugTween_ = 0;
                               slugState_ = SlugState::InTheGround;
                             });
  }
}

void CaveScene::resetSlug() {
  if (!slug_) return;
  qm::cancelTween(slugTween_);
  slugState_ = SlugState::InTheGround;
  if (slug_->body()) qm::engine().physics().removeBody(slug_);
}

// Each vertical skeleton guards a column: it runs down (then up) it each
// time the hero is dragged across it.
void CaveScene::skeletonsTick() {
  if (numSkeletons_ == 0 || dead_ || waiting_ || finished_ || !drag_.rule.last) return;
  const double hx = hero_->x, lx = *drag_.rule.last;
  for (int i = 0; i < numSkeletons_; ++i) {
    Skeleton& s = skeletons_[i];
    if (!s.vertical) continue;
    qm::Sprite* o = s.obj;
    const bool crossing = (lx < o->x && hx > o->x) || (lx > o->x && hx < o->x);
    if (s.state == SkeletonState::Empty && crossing) s.state = SkeletonState::RunThere;
    if (s.state == SkeletonState::RunThere) {
      if (!o->isPlaying()) o->play();
      o->y += s.speed;
      if (o->y > s.bottomTurn) {
        s.state = SkeletonState::Wait;
        o->pause();
      }
    }
    if (s.state == SkeletonState::Wait && crossing) s.state = SkeletonState::RunBack;
    if (s.state == SkeletonState::RunBack) {
      if (!o->isPlaying()) o->play();
      o->y -= s.speed;
      if (o->y < s.topTurn) {
        s.state = SkeletonState::Empty;
        o->pause();
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Fireballs

void CaveScene::launcherTick() {
  if (!dragonVisible_ || waiting_ || !dragonRaw_) return;
  if (fbs_[0].busy && fbs_[1].busy) return;
  const std::int64_t nowS = qm::os_time();
  if (launched_ && !(nowS > lastLaunch_ + kCoolDownS)) return;

  // Target: up to 150 units ahead of the hero the way it faces.
  auto& rnd = qm::engine().random();
  const int off = rnd.range(1, 150);
  double tx = drag_.facing == Facing::Left ? hero_->x - off : hero_->x + off;
  tx = std::clamp(tx, 0.0, W_);
  const double ty = hero_->y;

  // The free fireball takes off.
  const int i = fbs_[0].busy ? 1 : 0;
  Fireball& fb = fbs_[i];
  fb.busy = true;
  launched_ = true;
  lastLaunch_ = nowS;

  // Scale by depth band; a y on a band's edge keeps the scale it had.
  qm::Sprite* o = fb.obj;
  o->setFrame(1);
  double sc = -1;
  if (ty > 0.45 * H_ && ty < 0.55 * H_) sc = 0.19;
  else if (ty > 0.55 * H_ && ty < 0.65 * H_) sc = 0.21;
  else if (ty > 0.65 * H_ && ty < 0.75 * H_) sc = 0.23;
  else if (ty > 0.75 * H_ && ty < H_) sc = 0.25;
  if (sc > 0) o->xScale = o->yScale = sc;

  // From the dragon.
  o->x = dragonRaw_->x;
  o->y = dragonRaw_->y;
  o->isVisible = true;
  o->toFront();
  popupBehind_ = true;
  o->play();

  // A body only in flight.
  static constexpr play::Body kBodies[2] = {play::Body::Fb1, play::Body::Fb2};
  qm::cancelTimer(fb.bodyTimer);
  fb.bodyTimer = qm::after(
      5,
      [this, i] {
        Fireball& f = fbs_[i];
        f.bodyTimer = 0;
        qm::BodyDef def;
        def.type = qm::BodyType::Kinematic;
        def.shapes = {qm::ShapeDef::circle(10, 0, 0, 0)};
        def.name = play::name_of(kBodies[i]);
        qm::engine().physics().addBody(f.obj, def);
      },
      o);

  // Its sound.
  sfx_mgr::fireball();

  // Flight; harmless 100 ms after landing; fireball 1 stays in sight
  // 550 ms after landing, fireball 2 150 ms.
  fb.flight = qm::tweenTo(o, play::Props().x(tx).y(ty), kFlightMs, 0, qm::Easing::Linear, [this, i] {
    Fireball& f = fbs_[i];
    f.flight = 0;
    qm::Sprite* obj = f.obj;
    f.unbodyTimer = qm::after(
        100,
        [this, i] {
          Fireball& g = fbs_[i];
          g.unbodyTimer = 0;
          if (g.obj->body()) qm::engine().physics().removeBody(g.obj);
        },
        obj);
    f.freeTimer = qm::after(
        i == 0 ? 550 : 150,
        [this, i] {
          Fireball& g = fbs_[i];
          g.freeTimer = 0;
          g.obj->isVisible = false;
          g.busy = false;
        },
        obj);
  });
}

// Both fireballs hidden and free. Anything still pending from an earlier
// flight is cancelled with them, so an old landing can neither hide nor
// free a fireball launched after this.
void CaveScene::freeFireballs() {
  for (Fireball& f : fbs_) {
    f.busy = false;
    if (!f.obj) continue;
    qm::cancelTween(f.flight);
    qm::cancelTimer(f.bodyTimer);
    qm::cancelTimer(f.unbodyTimer);
    qm::cancelTimer(f.freeTimer);
    if (f.obj->body()) qm::engine().physics().removeBody(f.obj);
    f.obj->isVisible = false;
  }
}

// ---------------------------------------------------------------------------
// The contact rule

void CaveScene::onContact(const qm::Collision& c) {
  if (!contactOn_ || dead_ || finished_) return;
  qm::Sprite* hero = hero_.get();
  if (!armed_ || waiting_ || !hero) return;
  qm::DisplayObject* other = nullptr;
  if (c.object1 == hero) other = c.object2;
  else if (c.object2 == hero) other = c.object1;
  if (!other) return;

  // Ordinary items.
  for (Item& it : items_) {
    if (it.kind != ItemKind::Key && other == it.obj.get()) {
      if (it.hasHome) pickup(it);
      return;
    }
  }
  // Deadly.
  if (hasSpider_ && other == spider_) return die("spider");
  if (hasKnight_ && other == knight_) return die("knight");
  if (numSkeletons_ > 0 && other == skeletons_[0].obj) return die("skeleton");
  if (numSkeletons_ > 1 && other == skeletons_[1].obj) return die("skeleton");
  if (hasSlug_ && other == slug_) return die("slug");
  if (orge_ && other == orge_) return die("orge");
  if (fbs_[0].obj && other == fbs_[0].obj) return die("fireball");
  if (fbs_[1].obj && other == fbs_[1].obj) return die("fireball");
  // The key.
  Item& key = items_[static_cast<int>(ItemKind::Key)];
  if (other == key.obj.get()) {
    if (key.hasHome) takeKey(key);
    return;
  }
  // The open exit door.
  if (other == exitDoor_.get() && pickupCounter_ == pickupTarget_) completeLevel();
}

}  // namespace cave
