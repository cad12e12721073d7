// OS services in a browser page: the share pop-up is the browser's share
// sheet where it has one, else a clipboard copy; a short notice in the game
// says what happened (never "copied" unless the copy succeeded).
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "engine/engine.h"
#include "engine/platform.h"

namespace qm {

namespace {

// The page's share and copy (library_qm.js); the outcome comes back through
// qm_web_share_done.
extern "C" void qm_share(const char* title, const char* text, const char* url);

constexpr double kNoticeMs = 3000;
Ref<Group> notice;

// A line of text on a dark band near the bottom of the screen, above every
// scene, for kNoticeMs; a new notice replaces the one showing.
void showNotice(const std::string& message) {
  if (!Engine::exists()) return;
  Engine& e = Engine::get();
  if (Group* old = notice.get()) old->removeSelf();
  const ContentArea& c = e.content();
  Group* g = e.stage().root().make<Group>();
  g->name = "notice";
  const double w = c.xMax - c.xMin, cx = (c.xMin + c.xMax) / 2, y = c.yMax - 60;
  Rect* band = g->make<Rect>(w, 56);
  band->tint = Color::rgb255(0, 0, 0, 200);
  band->x = cx;
  band->y = y;
  Text* t = g->make<Text>(message, Text::systemFont(), 13, TextAlign::Center);
  t->name = "noticeText";
  t->x = cx;
  t->y = y;
  notice = g;
  e.timers().after(kNoticeMs, [] {
    if (Group* n = notice.get()) n->removeSelf();
  }, g);
}

}  // namespace

void Platform::showShare(const ShareRequest& r) {
  shares_.push_back(r);
  if (headless_) return;
  const std::string title = r.subject.empty() ? "Share" : r.subject;
  const std::string url = r.urls.empty() ? "" : r.urls.front();
  qm_share(title.c_str(), shareText(r).c_str(), url.c_str());
}

}  // namespace qm

// 0: the share sheet took it (or the player closed it); 1: the text and the
// link are on the clipboard; 2: neither worked.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_share_done(int outcome) {
  if (outcome == 1)
    qm::showNotice("The text and the link have been copied to the clipboard.");
  else if (outcome == 2)
    qm::showNotice("Sharing is not available in this browser.");
}

#endif  // __EMSCRIPTEN__
