// Engine::state(): the automation state printed by the script runner's
// `state` command. See engine/state.h and the app's script documentation.
#include "engine/state.h"

#include <cmath>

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

nlohmann::json Engine::state() {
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

  json objects = json::object();
  forEachNamedObject(*this, [&](DisplayObject& o) {
    // A name used twice: the first in drawing order is reported.
    if (!objects.contains(o.name)) objects[o.name] = objectState(o);
  });
  s["objects"] = std::move(objects);

  EventRecord ev = takeEvents();
  json events = json::object();
  for (auto& [name, entries] : ev.lists) {
    json list = json::array();
    for (auto& e : entries) list.push_back(std::move(e));
    events[name] = std::move(list);
  }
  events["console"] = std::move(ev.console);
  s["events"] = std::move(events);
  return s;
}

void Engine::addStateContributor(StateContributor fn) {
  if (fn) stateContributors_.push_back(std::move(fn));
}

}  // namespace qm
