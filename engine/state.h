// The automation view of a running game: named objects on the stage and
// their properties as JSON. Engine::state() builds the whole state from
// these; the in-process test harness uses them to find objects.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.h"

namespace qm {

class Engine;

// Calls fn for every named object in the current scene's view, then in the
// root layer, depth first in drawing order (back to front). The view and the
// root layer themselves are not visited.
void forEachNamedObject(Engine& e, const std::function<void(DisplayObject&)>& fn);

// The first named object called `name` in forEachNamedObject order, or null.
DisplayObject* findNamedObject(Engine& e, const std::string& name);

// One object's entry in the state: its own properties (parent coordinates),
// entry/playing for sprites, text for texts, its body's name, and bounds on
// screen in content units after every ancestor's transform.
nlohmann::json objectState(const DisplayObject& o);

// Numbers in the state are rounded to 1/1000 so the output is short and
// stable; -0 prints as 0.
double stateNumber(double v);

}  // namespace qm
