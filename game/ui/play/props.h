// A chainable builder for tween end values: to(o, Props().x(10).alpha(0), ms).
#pragma once
#include "engine/tween.h"

namespace play {

struct Props {
  qm::TweenProps p;
  Props& x(double v) { p.x = v; return *this; }
  Props& y(double v) { p.y = v; return *this; }
  Props& xScale(double v) { p.xScale = v; return *this; }
  Props& yScale(double v) { p.yScale = v; return *this; }
  Props& scale(double v) { p.xScale = v; p.yScale = v; return *this; }
  Props& rotation(double v) { p.rotation = v; return *this; }
  Props& alpha(double v) { p.alpha = v; return *this; }
  operator const qm::TweenProps&() const { return p; }  // NOLINT: implicit by design
};

}  // namespace play
