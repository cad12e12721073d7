#include "game/ui/play/rules.h"

#include <string>

#include "game/ui/play/props.h"
#include "game/util/fx.h"
#include "game/util/services.h"
#include "game/util/settings.h"

namespace play {

void lose_carried(Counts& carried) {
  if (carried.coins > 0) fx::flutter_coins(carried.coins);
  if (carried.keys > 0) fx::flutter_keys(carried.keys);
  if (carried.cherries > 0) fx::flutter_cherries(carried.cherries);
  if (carried.gems > 0) fx::flutter_gems(carried.gems);
  if (carried.apples > 0) fx::flutter_apples(carried.apples);
  carried = Counts{};
  carried.store();
}

void tip_over(qm::Engine& engine, qm::DisplayObject& hero, std::function<void()> faded) {
  const double rot = hero.xScale < 0 ? 90 : -90;
  engine.tweens().to(&hero, Props().rotation(rot).y(hero.y + hero.width() / 8), 100);
  engine.tweens().to(&hero, Props().alpha(0), 500, 200, qm::Easing::Linear, std::move(faded));
}

void count_death(const char* screen, int level) {
  const int deaths = setting::deaths() + 1;
  const int onScreen = setting::die_cnt_on_this_screen() + 1;
  setting::set_die_cnt_on_this_screen(onScreen);
  ANAL::log(screen, "death", std::to_string(onScreen) + "|" + std::to_string(level));
  if (onScreen >= 10) GN::unlock_badge("qlm003");
  setting::set_deaths(deaths > 100 ? 0 : deaths);
}

void press_button(qm::Engine& engine, qm::DisplayObject* button, std::function<void()> then) {
  if (!button) {
    then();
    return;
  }
  qm::Tweens& tweens = engine.tweens();
  tweens.cancelAll(button);
  tweens.to(button, Props().scale(0.7), 150, 0, qm::Easing::Linear, [&tweens, button, then] {
    tweens.to(button, Props().scale(0.75), 150, 0, qm::Easing::Linear, then);
  });
}

}  // namespace play
