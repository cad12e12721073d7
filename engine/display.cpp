// Display objects, groups, the stage, and the id registry behind Ref<T>.
#include "engine/display.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/log.h"
#include "engine/text.h"
#include "engine/texture.h"

namespace qm {

namespace {
// Adds and removes registry entries (lookups are inline in display.h).
struct Registry {
  detail::ObjectRegistry& r = detail::g_objects;
  std::uint64_t add(DisplayObject* o) {
    std::uint32_t i;
    if (!r.freeSlots.empty()) {
      i = r.freeSlots.back();
      r.freeSlots.pop_back();
    } else {
      i = static_cast<std::uint32_t>(r.slots.size());
      r.slots.emplace_back();
    }
    r.slots[i].obj = o;
    ++r.live;
    return (static_cast<std::uint64_t>(r.slots[i].gen) << 32) | i;
  }
  void remove(std::uint64_t id) {
    const auto i = static_cast<std::uint32_t>(id);
    auto& slots = r.slots;
    if (i >= slots.size() || slots[i].gen != static_cast<std::uint32_t>(id >> 32)) return;
    slots[i].obj = nullptr;
    // A slot whose generation would wrap is retired rather than reused.
    if (++slots[i].gen != 0) r.freeSlots.push_back(i);
    --r.live;
    ++r.removals;
  }
};
Registry registry() { return Registry{}; }
RemovalHook g_hook = nullptr;

Box boxOf(const Affine& t, double x1, double y1, double x2, double y2) {
  const Vec2 p[4] = {t.apply(x1, y1), t.apply(x2, y1), t.apply(x2, y2), t.apply(x1, y2)};
  Box b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const auto& q : p) {
    b.x1 = std::min(b.x1, q.x);
    b.y1 = std::min(b.y1, q.y);
    b.x2 = std::max(b.x2, q.x);
    b.y2 = std::max(b.y2, q.y);
  }
  return b;
}
}  // namespace

void setRemovalHook(RemovalHook hook) { g_hook = hook; }

bool handlerOwner(const DisplayObject& o, Owner& out) {
  Owner best;
  for (const DisplayObject* p = &o; p; p = p->parent()) {
    if (!ownerAlive(p->owner)) return false;
    best = narrowerOwner(best, p->owner);
  }
  out = best;
  return true;
}

// ---- DisplayObject -----------------------------------------------------------

DisplayObject::DisplayObject(Kind k) : kind_(k), id_(registry().add(this)) {}

DisplayObject::~DisplayObject() {
  if (g_hook) g_hook(this);
  registry().remove(id_);
}

Affine DisplayObject::localTransform() const {
  const double r = rotation * (M_PI / 180.0);
  const double cs = std::cos(r), sn = std::sin(r);
  Affine t;
  t.a = cs * xScale;
  t.b = sn * xScale;
  t.c = -sn * yScale;
  t.d = cs * yScale;
  t.tx = x;
  t.ty = y;
  if (kind_ != Kind::Group && kind_ != Kind::Line) {
    const double ox = anchorX * width(), oy = anchorY * height();
    t.tx -= t.a * ox + t.c * oy;
    t.ty -= t.b * ox + t.d * oy;
  }
  return t;
}

Affine DisplayObject::contentTransform() const {
  Affine t = localTransform();
  for (const DisplayObject* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

Box DisplayObject::contentBounds() const {
  if (kind_ == Kind::Group) {
    const auto& kids = static_cast<const Group*>(this)->children();
    bool any = false;
    Box b;
    for (const auto& c : kids) {
      Box cb = c->contentBounds();
      if (!any) {
        b = cb;
        any = true;
      } else {
        b.x1 = std::min(b.x1, cb.x1);
        b.y1 = std::min(b.y1, cb.y1);
        b.x2 = std::max(b.x2, cb.x2);
        b.y2 = std::max(b.y2, cb.y2);
      }
    }
    if (any) return b;
    const Vec2 o = contentTransform().apply(0, 0);
    return {o.x, o.y, o.x, o.y};
  }
  if (kind_ == Kind::Line) {
    const auto& pts = static_cast<const Line*>(this)->points;
    if (pts.empty()) {
      const Vec2 o = contentTransform().apply(0, 0);
      return {o.x, o.y, o.x, o.y};
    }
    double x1 = pts[0].x, y1 = pts[0].y, x2 = x1, y2 = y1;
    for (const auto& p : pts) {
      x1 = std::min(x1, p.x);
      y1 = std::min(y1, p.y);
      x2 = std::max(x2, p.x);
      y2 = std::max(y2, p.y);
    }
    return boxOf(contentTransform(), x1, y1, x2, y2);
  }
  return boxOf(contentTransform(), 0, 0, width(), height());
}

bool DisplayObject::effectivelyVisible() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible || o->alpha <= 0) return false;
  return true;
}

void DisplayObject::toFront() {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
  if (it != v.end()) std::rotate(it, it + 1, v.end());
}

void DisplayObject::toBack() {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
  if (it != v.end()) std::rotate(v.begin(), it, it + 1);
}

void DisplayObject::reparent(Group& newParent) {
  if (parent_ == &newParent) return;
  for (const DisplayObject* p = &newParent; p; p = p->parent_) {
    if (p == this) {
      log("display", "cannot move an object into its own descendant");
      return;
    }
  }
  if (!parent_) {
    log("display", "cannot move an object that has no parent");
    return;
  }
  newParent.insert(parent_->detach(this));
}

void DisplayObject::removeSelf() {
  if (!parent_) {
    log("display", "removeSelf on an object without a parent ignored");
    return;
  }
  auto owned = parent_->detach(this);
  owned.reset();
}

// ---- Group ---------------------------------------------------------------------

Group::Group() : DisplayObject(Kind::Group) {}

Group::~Group() { removeAll(); }

void Group::insert(std::unique_ptr<DisplayObject> child) { insertAt(children_.size(), std::move(child)); }

void Group::insertAt(std::size_t index, std::unique_ptr<DisplayObject> child) {
  if (!child) return;
  if (child->parent_) {
    log("display", "insert of an object that already has a parent ignored");
    child.release();   // still owned by its parent
    return;
  }
  child->parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::unique_ptr<DisplayObject> Group::detach(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<DisplayObject> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out;
}

void Group::removeAll() {
  // Front to back; each child leaves the list before it dies, so hooks that
  // look at the tree never see a half-destroyed object.
  while (!children_.empty()) {
    std::unique_ptr<DisplayObject> c = std::move(children_.back());
    children_.pop_back();
    c->parent_ = nullptr;
    c.reset();
  }
}

// ---- Leaves --------------------------------------------------------------------

Image::Image(const std::string& path, double width, double height) : DisplayObject(Kind::Image) {
  tex_ = loadTexture(path);
  w_ = width;
  h_ = height;
  if (w_ <= 0 || h_ <= 0) {
    const double tw = tex_->width(), th = tex_->height();
    if (w_ <= 0 && h_ <= 0) {
      w_ = tw;
      h_ = th;
    } else if (w_ <= 0) {
      w_ = th > 0 ? h_ * tw / th : tw;
    } else {
      h_ = tw > 0 ? w_ * th / tw : th;
    }
  }
}

Rect::Rect(double width, double height) : DisplayObject(Kind::Rect), w_(width), h_(height) {}

Circle::Circle(double radius) : DisplayObject(Kind::Circle), r_(radius) {}

Line::Line(std::vector<Vec2> pts, double sw) : DisplayObject(Kind::Line), points(std::move(pts)), strokeWidth(sw) {}

double Line::width() const {
  if (points.empty()) return 0;
  auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                      [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
  return hi->x - lo->x;
}

double Line::height() const {
  if (points.empty()) return 0;
  auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                      [](const Vec2& a, const Vec2& b) { return a.y < b.y; });
  return hi->y - lo->y;
}

Text::Text(std::string text, std::string font, double size, TextAlign align)
    : Text(Kind::Text, std::move(text), std::move(font), size, align) {}

Text::Text(Kind k, std::string text, std::string font, double size, TextAlign align)
    : DisplayObject(k), text_(std::move(text)), font_(std::move(font)), size_(size), align_(align) {}

void Text::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  measuredW_ = measuredH_ = -1;
}

void Text::setFontSize(double s) {
  if (s == size_) return;
  size_ = s;
  measuredW_ = measuredH_ = -1;
}

double Text::width() const {
  if (measuredW_ < 0) {
    TextSize m = measureText(font_, size_, text_);
    measuredW_ = m.w;
    measuredH_ = m.h;
  }
  return measuredW_;
}

double Text::height() const {
  if (measuredH_ < 0) width();
  return measuredH_;
}

const std::string& Text::systemFont() {
  static const std::string s = "native.systemFont";
  return s;
}
const std::string& Text::systemFontBold() {
  static const std::string s = "native.systemFontBold";
  return s;
}

EmbossedText::EmbossedText(std::string text, std::string font, double size, TextAlign align)
    : Text(Kind::EmbossedText, std::move(text), std::move(font), size, align) {}

// ---- Stage ---------------------------------------------------------------------

Stage::Stage() : top_(std::make_unique<Group>()) {
  scenes_ = top_->make<Group>();
  root_ = top_->make<Group>();
}

namespace {
void collectHits(DisplayObject* o, double x, double y, std::vector<DisplayObject*>& out) {
  if (!o->isVisible || o->alpha <= 0) return;
  if (o->kind() == Kind::Group) {
    const auto& kids = static_cast<Group*>(o)->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) collectHits(it->get(), x, y, out);
  }
  if ((o->onTouch || o->onTap) && o->contentBounds().contains(x, y)) out.push_back(o);
}
}  // namespace

std::vector<DisplayObject*> Stage::hitTest(double x, double y) {
  std::vector<DisplayObject*> out;
  collectHits(top_.get(), x, y, out);
  return out;
}

}  // namespace qm
