// OS services on the desktop: the share pop-up becomes a clipboard copy and a
// notice inside the game; headless runs record the request and show the notice.
#include "engine/platform.h"

#include <SDL.h>

#include "engine/log.h"

namespace qm {

Platform::Platform(std::string name, bool headless) : name_(std::move(name)), headless_(headless) {}

std::string Platform::shareText(const ShareRequest& r) {
  std::string text = !r.text.empty() ? r.text : !r.message.empty() ? r.message : r.body;
  for (const auto& u : r.urls) {
    if (text.find(u) != std::string::npos) continue;   // the link is already in the text
    if (!text.empty()) text += " ";
    text += u;
  }
  return text;
}

#ifndef __EMSCRIPTEN__   // the web build's share is in platform_web.cpp
void Platform::showShare(const ShareRequest& r) {
  shares_.push_back(r);
  if (name_ == "android" || name_ == "ios") return;   // the phone's own share sheet
  if (headless_) {
    notice_ = kCopiedNotice;
    return;
  }
  const std::string text = shareText(r);
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    log("platform", std::string("cannot copy to the clipboard: ") + SDL_GetError());
    notice_ = kNotCopiedNotice;
    return;
  }
  notice_ = kCopiedNotice;
}
#endif

}  // namespace qm
