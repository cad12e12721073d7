// OS services on the desktop: the share pop-up becomes a clipboard copy and a
// message box; headless runs only record the request.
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
  if (headless_) return;
  const std::string text = shareText(r);
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    log("platform", std::string("cannot copy to the clipboard: ") + SDL_GetError());
    return;
  }
  const std::string title = r.subject.empty() ? "Share" : r.subject;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(),
                           "The text and the link have been copied to the clipboard. "
                           "Paste them wherever you want to share them.",
                           nullptr);
}

#endif

}  // namespace qm
