// Engine::state(): the automation state printed by the script runner's
// `state` command. See engine/state.h and the app's script documentation.
#include "engine/state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/sprite.h"

namespace qm {

double stateNumber(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::round(v * 1000.0) / 1000.0;
  return r == 0 ? 0.0 : r;   // no "-0.0"
}

namespace {

void walk(Group& g, const std::function<void(DisplayObject&)>& fn) {
  for (const auto& child : g.children()) {
    DisplayObject& o = *child;
    if (!o.name.empty()) fn(o);
    if (o.kind() == Kind::Group) walk(static_cast<Group&>(o), fn);
  }
}

nlohmann::json boxJson(const Box& b) {
  return nlohmann::json::array(
      {stateNumber(b.x1), stateNumber(b.y1), stateNumber(b.x2), stateNumber(b.y2)});
}

}  // namespace

void forEachNamedObject(Engine& e, const std::function<void(DisplayObject&)>& fn) {
  if (Scene* s = e.scenes().current()) walk(s->view(), fn);
  walk(e.stage().root(), fn);
}

DisplayObject* findNamedObject(Engine& e, const std::string& name) {
  DisplayObject* found = nullptr;
  forEachNamedObject(e, [&](DisplayObject& o) {
    if (!found && o.name == name) found = &o;
  });
  return found;
}

nlohmann::json objectState(const DisplayObject& o) {
  nlohmann::json j = nlohmann::json::object();
  j["x"] = stateNumber(o.x);
  j["y"] = stateNumber(o.y);
  j["xScale"] = stateNumber(o.xScale);
  j["yScale"] = stateNumber(o.yScale);
  j["rotation"] = stateNumber(o.rotation);
  j["alpha"] = stateNumber(o.alpha);
  j["visible"] = o.isVisible;
  if (o.kind() == Kind::Sprite) {
    const auto& s = static_cast<const Sprite&>(o);
    j["entry"] = s.frame();
    j["playing"] = s.isPlaying();
  } else {
    j["entry"] = nullptr;
    j["playing"] = nullptr;
  }
  if (o.kind() == Kind::Text || o.kind() == Kind::EmbossedText)
    j["text"] = static_cast<const Text&>(o).text();
  else
    j["text"] = nullptr;
  if (Body* b = o.body())
    j["body"] = b->name();
  else
    j["body"] = nullptr;
  j["bounds"] = boxJson(o.contentBounds());
  return j;
}

namespace {

// ---- The state as text, written straight from the objects -----------------
// The same bytes nlohmann::json's dump() writes for the same values: members
// in key order, numbers as its shortest round-trip form (".0" on whole
// doubles), strings escaped as it escapes them.

void putString(std::string& out, const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
      out += nlohmann::json(s).dump();   // escapes, and UTF-8 checks, exactly as dump() does
      return;
    }
  out += '"';
  out += s;
  out += '"';
}

void putDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(end - buf));
}

void putKey(std::string& out, const char* key, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

// objectState(o).dump(), member by member in key order.
void putObject(std::string& out, const DisplayObject& o) {
  out += '{';
  putKey(out, "alpha", true);
  putDouble(out, stateNumber(o.alpha));
  putKey(out, "body");
  if (Body* b = o.body())
    putString(out, b->name());
  else
    out += "null";
  const Box box = o.contentBounds();
  putKey(out, "bounds");
  out += '[';
  putDouble(out, stateNumber(box.x1));
  out += ',';
  putDouble(out, stateNumber(box.y1));
  out += ',';
  putDouble(out, stateNumber(box.x2));
  out += ',';
  putDouble(out, stateNumber(box.y2));
  out += ']';
  const bool sprite = o.kind() == Kind::Sprite;
  putKey(out, "entry");
  out += sprite ? std::to_string(static_cast<const Sprite&>(o).frame()) : std::string("null");
  putKey(out, "playing");
  out += sprite ? (static_cast<const Sprite&>(o).isPlaying() ? "true" : "false") : "null";
  putKey(out, "rotation");
  putDouble(out, stateNumber(o.rotation));
  putKey(out, "text");
  if (o.kind() == Kind::Text || o.kind() == Kind::EmbossedText)
    putString(out, static_cast<const Text&>(o).text());
  else
    out += "null";
  putKey(out, "visible");
  out += o.isVisible ? "true" : "false";
  putKey(out, "x");
  putDouble(out, stateNumber(o.x));
  putKey(out, "xScale");
  putDouble(out, stateNumber(o.xScale));
  putKey(out, "y");
  putDouble(out, stateNumber(o.y));
  putKey(out, "yScale");
  putDouble(out, stateNumber(o.yScale));
  out += '}';
}

// The "objects" member's value: the first object of each name in drawing
// order, by name.
std::string objectsText(Engine& e) {
  std::vector<std::pair<const std::string*, const DisplayObject*>> named;
  forEachNamedObject(e, [&named](DisplayObject& o) { named.emplace_back(&o.name, &o); });
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
  std::string out = "{";
  const std::string* last = nullptr;
  for (const auto& [name, obj] : named) {
    if (last && *last == *name) continue;   // a name used twice: the first in drawing order
    if (last) out += ',';
    last = name;
    putString(out, *name);
    out += ':';
    putObject(out, *obj);
  }
  out += '}';
  return out;
}

}  // namespace

std::string Engine::stateText() {
  nlohmann::json s = stateWithout(true);
  std::string objects = objectsText(*this);   // before the events: what it logs is in them
  addEvents(s);
  std::string out = "{";
  bool first = true;
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (!first) out += ',';
    first = false;
    putString(out, it.key());
    out += ':';
    if (it.key() == "objects")
      out += objects;
    else
      out += it.value().dump();
  }
  out += '}';
  return out;
}

nlohmann::json Engine::state() {
  using nlohmann::json;
  json s = stateWithout(false);
  json objects = json::object();
  forEachNamedObject(*this, [&](DisplayObject& o) {
    // A name used twice: the first in drawing order is reported.
    if (!objects.contains(o.name)) objects[o.name] = objectState(o);
  });
  s["objects"] = std::move(objects);
  addEvents(s);
  return s;
}

// Everything of the state but the named objects and the events; with
// `placeholder`, an "objects" member holding null keeps its place.
nlohmann::json Engine::stateWithout(bool placeholder) {
  using nlohmann::json;
  json s = json::object();
  s["t"] = stateNumber(now());
  s["clock"] = osTime();
  s["scene"] = scenes().currentName();

  const ContentArea& c = content();
  s["content"] = {{"W", stateNumber(c.W)},       {"H", stateNumber(c.H)},
                  {"xMin", stateNumber(c.xMin)}, {"yMin", stateNumber(c.yMin)},
                  {"xMax", stateNumber(c.xMax)}, {"yMax", stateNumber(c.yMax)}};

  json vars = json::object();
  for (const auto& [k, v] : scenes().vars()) vars[k] = v;
  s["vars"] = std::move(vars);

  for (const StateContributor& add : stateContributors_) add(s);
  if (placeholder) s["objects"] = nullptr;
  return s;
}

// The events since the last state, taken.
void Engine::addEvents(nlohmann::json& s) {
  using nlohmann::json;
  EventRecord ev = takeEvents();
  json events = json::object();
  for (auto& [name, entries] : ev.lists) {
    json list = json::array();
    for (auto& e : entries) list.push_back(std::move(e));
    events[name] = std::move(list);
  }
  events["console"] = std::move(ev.console);
  s["events"] = std::move(events);
}

void Engine::addStateContributor(StateContributor fn) {
  if (fn) stateContributors_.push_back(std::move(fn));
}

}  // namespace qm
