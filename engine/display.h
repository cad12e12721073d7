// The display tree.
//
// Every visible thing is a DisplayObject inside a Group. Groups own their
// children; everybody else refers to an object through a Ref, a weak handle
// that reads as empty once the object has been removed. Removing an object
// removes its children, cancels the timers, tweens and enter-frame listeners
// owned by it (see Timers/Tweens `owner`), ends any touch focus it holds, and
// removes its physics body.
//
// Coordinates are content units, y downwards, rotation in degrees clockwise
// on screen. (x, y) is where the anchor point of the object sits in its
// parent; anchorX/anchorY are fractions of the object's own width and height
// (0.5, 0.5 = centre; 0, 0 = top-left). Groups have no size of their own: a
// group's origin is its (x, y) and its anchor is ignored.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/owner.h"
#include "engine/types.h"

namespace qm {

class Group;
class Texture;
struct TouchEvent;
struct TapEvent;
class Body;

enum class Kind { Group, Image, Rect, Circle, Line, Text, EmbossedText, Sprite };

class DisplayObject {
 public:
  explicit DisplayObject(Kind k);
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // Properties (public fields, as a scripting engine would expose them).
  double x = 0, y = 0;
  double xScale = 1, yScale = 1;  // negative mirrors
  double rotation = 0;            // degrees, clockwise
  double alpha = 1;               // 0..1, multiplied down the tree
  bool isVisible = true;
  double anchorX = 0.5, anchorY = 0.5;
  Color tint;                     // image/text tint, or fill colour of shapes
  BlendMode blendMode = BlendMode::Normal;
  std::string name;               // for the automation state; may be empty

  // Touch and tap listeners on this object. Return true when handled: the
  // event then goes no further. They die with the object, and they run only
  // while every owner on the object's path to the stage is alive (see
  // handlerOwner below).
  std::function<bool(const TouchEvent&)> onTouch;
  std::function<bool(const TapEvent&)> onTap;
  // The lifetime this object's handlers belong to: the owner current when it
  // was made (engine/owner.h). The scene manager sets a scene view's to the
  // scene's visit.
  Owner owner = currentOwner();

  Kind kind() const { return kind_; }
  std::uint64_t id() const { return id_; }   // unique for the run, never reused
  Group* parent() const { return parent_; }

  // Unscaled size in content units (0 for groups).
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }

  // Transform from this object's local space (origin at its top-left corner
  // for sized objects, at its origin for groups) to its parent's space.
  Affine localTransform() const;
  // Local space to content space (through every ancestor up to the stage).
  Affine contentTransform() const;
  // Bounding box on screen, in content units, after every ancestor's
  // transform. For groups: the union of the children's boxes.
  Box contentBounds() const;
  // True when this object and all its ancestors are visible with alpha > 0.
  bool effectivelyVisible() const;

  void toFront();
  void toBack();
  // Move into another group, keeping x/y as they are (not the screen place).
  void reparent(Group& newParent);
  // Destroy this object (and its children). `this` is invalid afterwards.
  void removeSelf();

  Body* body() const { return body_; }

 protected:
  friend class Group;
  friend class Physics;
  Kind kind_;
  std::uint64_t id_;
  Group* parent_ = nullptr;
  Body* body_ = nullptr;
};

// Weak handle to a display object. Empty after removal.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* obj) : id_(obj ? obj->id() : 0) {}  // NOLINT: implicit by design
  T* get() const;
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { id_ = 0; }
  std::uint64_t id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

 private:
  std::uint64_t id_ = 0;
};

// The owner `o`'s touch and tap handlers run under: false when an owner on
// its path to the stage root has ended (the handlers must not run); else
// true, with `out` the narrowest owner on the path (the innermost on a tie).
bool handlerOwner(const DisplayObject& o, Owner& out);

// The id registry behind handles: a slot table. An id is (generation << 32 |
// slot); a slot's generation goes up each time it is freed, so an id is
// never handed out twice and a stale handle reads empty in O(1). Id 0 never
// matches (a slot's generation is never 0 while it can hold an object).
// Defined here so that a lookup inlines: handles are read every frame
// (particles, tweens, bodies). Only display.cpp changes it.
namespace detail {
struct ObjectRegistry {
  struct Slot {
    DisplayObject* obj = nullptr;
    std::uint32_t gen = 1;
  };
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;
  // Objects removed so far: while it stands still, every pointer to an
  // object that was live when it was read is still good.
  std::uint64_t removals = 0;

  DisplayObject* find(std::uint64_t id) const {
    const auto i = static_cast<std::uint32_t>(id);
    if (i >= slots.size()) return nullptr;
    const Slot& sl = slots[i];
    return sl.gen == static_cast<std::uint32_t>(id >> 32) ? sl.obj : nullptr;
  }
};
// Constant-initialised (no start-up order to mind) and destroyed after every
// object made at run time.
inline ObjectRegistry g_objects;
}  // namespace detail

// Looks up a live object by id; nullptr when removed or never existed.
inline DisplayObject* findObject(std::uint64_t id) { return detail::g_objects.find(id); }
// Number of live display objects (all stages).
inline std::size_t liveObjectCount() { return detail::g_objects.live; }

// Called by every DisplayObject's destructor while the object is still
// registered, so the engine can cancel what it owns (timers, tweens,
// listeners, focus, its physics body). One hook per process; nullptr clears.
using RemovalHook = void (*)(DisplayObject*);
void setRemovalHook(RemovalHook hook);

template <class T>
T* Ref<T>::get() const {
  return id_ ? static_cast<T*>(findObject(id_)) : nullptr;
}

class Group : public DisplayObject {
 public:
  Group();
  ~Group() override;

  // Create a child at the front (drawn last).
  template <class T, class... A>
  T* make(A&&... args) {
    auto obj = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = obj.get();
    insert(std::move(obj));
    return raw;
  }
  void insert(std::unique_ptr<DisplayObject> child);            // at the front
  void insertAt(std::size_t index, std::unique_ptr<DisplayObject> child);
  std::unique_ptr<DisplayObject> detach(DisplayObject* child);  // keeps it alive
  void removeAll();
  std::size_t numChildren() const { return children_.size(); }
  DisplayObject* child(std::size_t i) const { return children_[i].get(); }
  const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }

 private:
  friend class DisplayObject;
  std::vector<std::unique_ptr<DisplayObject>> children_;
};

// A picture from an image file, drawn at `width` x `height` content units.
class Image : public DisplayObject {
 public:
  // `path` relative to the resource directory ("gfx/coin.png"). A width or
  // height of 0 takes the picture's own pixel size.
  Image(const std::string& path, double width = 0, double height = 0);
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setSize(double w, double h) { w_ = w; h_ = h; }
  const std::shared_ptr<Texture>& texture() const { return tex_; }

 private:
  std::shared_ptr<Texture> tex_;
  double w_ = 0, h_ = 0;
};

// A filled rectangle (tint = fill colour). Optional outline.
class Rect : public DisplayObject {
 public:
  Rect(double width, double height);
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setSize(double w, double h) { w_ = w; h_ = h; }
  Color strokeColor{0, 0, 0, 0};
  double strokeWidth = 0;

 private:
  double w_, h_;
};

// A filled circle of `radius`; its size is 2r x 2r, anchored at its centre.
class Circle : public DisplayObject {
 public:
  explicit Circle(double radius);
  double width() const override { return 2 * r_; }
  double height() const override { return 2 * r_; }
  double radius() const { return r_; }

 private:
  double r_;
};

// A polyline (debug lines). Points in local units; tint is the colour.
class Line : public DisplayObject {
 public:
  explicit Line(std::vector<Vec2> points, double strokeWidth = 1);
  double width() const override;
  double height() const override;
  std::vector<Vec2> points;
  double strokeWidth;
};

enum class TextAlign { Left, Center, Right };

// Plain text. Rendered by the renderer at the output pixel size, so it stays
// sharp at any scale; re-rendered only when the string, font or size changes.
class Text : public DisplayObject {
 public:
  // `font`: a font file relative to the resource directory, or one of the
  // names systemFont() / systemFontBold(). `size` in content units.
  Text(std::string text, std::string font, double size, TextAlign align = TextAlign::Left);
  const std::string& text() const { return text_; }
  void setText(std::string t);
  const std::string& font() const { return font_; }
  double fontSize() const { return size_; }
  TextAlign align() const { return align_; }
  void setFontSize(double s);
  double width() const override;   // measured with the font at `size`
  double height() const override;
  // The renderer's cached raster of this text (rebuilt when the string, font,
  // size or output scale changes).
  struct RenderCache;
  mutable std::shared_ptr<RenderCache> renderCache;
  // A rim of `outline` colour drawn behind the letters (under any emboss),
  // `outlineWidth` content units wide on screen whatever the text's own
  // scale, so a light text reads over busy art. None while outline.a is 0.
  Color outline{0, 0, 0, 0};
  double outlineWidth = 0;
  static const std::string& systemFont();      // "native.systemFont"
  static const std::string& systemFontBold();  // "native.systemFontBold"

 protected:
  Text(Kind k, std::string text, std::string font, double size, TextAlign align);
  std::string text_, font_;
  double size_;
  TextAlign align_;
  mutable double measuredW_ = -1, measuredH_ = -1;
};

// Text with a light highlight below-right and a dark shadow above-left,
// so it reads as pressed into the surface.
class EmbossedText : public Text {
 public:
  EmbossedText(std::string text, std::string font, double size, TextAlign align = TextAlign::Center);
  Color highlight{1, 1, 1, 0.7f};
  Color shadow{0, 0, 0, 0.6f};
};

// The root of everything drawn. Scene views live in `scenes()` (managed by the
// SceneManager); `root()` is the layer above all scenes where play screens put
// their heads-up display and the particle effects live.
class Stage {
 public:
  Stage();
  Group& scenes() { return *scenes_; }
  Group& root() { return *root_; }   // drawn above scenes()
  Group& top() { return *top_; }     // the tree root holding both
  // Front-to-back list of objects under a content point that are visible,
  // not fully transparent, and have a touch or tap listener.
  std::vector<DisplayObject*> hitTest(double x, double y);

 private:
  std::unique_ptr<Group> top_;
  Group* scenes_;
  Group* root_;
};

}  // namespace qm
