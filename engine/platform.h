// Operating-system services.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace qm {

struct ShareRequest {
  std::string service;    // "share" on Android, empty elsewhere
  std::string message, body, subject, text;
  std::vector<std::string> images;   // resource-relative paths
  std::vector<std::string> urls;
};

class Platform {
 public:
  // Platform name: "android", "ios", or the desktop's own ("linux", ...).
  explicit Platform(std::string name, bool headless);
  const std::string& name() const { return name_; }
  bool headless() const { return headless_; }

  void requestClose() { closeRequested_ = true; }   // the app ends after this step
  bool closeRequested() const { return closeRequested_; }

  // The share pop-up. Desktop: copies the text and the link to the
  // clipboard (headless: only recorded) and asks for a notice saying so,
  // which the engine draws inside the game for a couple of seconds. Web:
  // the browser's share sheet where it has one, else the clipboard; the
  // notice follows when the browser reports the outcome.
  void showShare(const ShareRequest& r);
  const std::vector<ShareRequest>& shares() const { return shares_; }
  // The notice asked for since the last call ("" for none).
  std::string takeNotice() { return std::exchange(notice_, std::string()); }
  void setNotice(std::string n) { notice_ = std::move(n); }
  // The one text a share copies: the text (else message, else body) with
  // each link not already in it appended.
  static std::string shareText(const ShareRequest& r);
  static constexpr const char* kCopiedNotice = "Copied to the clipboard: paste it to share";
  static constexpr const char* kNotCopiedNotice = "Could not copy to the clipboard";

  // Phone-only services; no-ops on the desktop.
  void setStatusBarHidden(bool) {}
  void setImmersiveSticky() {}
  void deferSystemGestures(bool) {}
  void setMultitouch(bool on) { multitouch_ = on; }
  bool multitouch() const { return multitouch_; }

 private:
  std::string name_;
  bool headless_;
  bool closeRequested_ = false;
  bool multitouch_ = false;
  std::vector<ShareRequest> shares_;
  std::string notice_;
};

}  // namespace qm
