// OS services in a browser page: the share pop-up is the browser's share
// sheet where it has one, else a clipboard copy; the game's notice then says
// what happened (never "copied" unless the copy succeeded).
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "engine/engine.h"
#include "engine/platform.h"

// The page's share and copy (web/library_qm.js); the outcome comes back
// through qm_web_share_done.
extern "C" void qm_share(const char* title, const char* text, const char* url);

namespace qm {

void Platform::showShare(const ShareRequest& r) {
  shares_.push_back(r);
  if (headless_) return;
  const std::string title = r.subject.empty() ? "Share" : r.subject;
  const std::string url = r.urls.empty() ? "" : r.urls.front();
  qm_share(title.c_str(), shareText(r).c_str(), url.c_str());
}

}  // namespace qm

// 0: the share sheet took it (or the player closed it): no notice; 1: the
// text and the link are on the clipboard; 2: neither worked.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_share_done(int outcome) {
  if (!qm::Engine::exists() || outcome == 0) return;
  qm::Engine::get().platform().setNotice(outcome == 1 ? qm::Platform::kCopiedNotice
                                                      : qm::Platform::kNotCopiedNotice);
}

#endif  // __EMSCRIPTEN__
