// Kept apart from the rest of the app: the X11 headers SDL_syswm.h pulls in
// define macros (None, Bool, Status) that clash with ordinary names.
#include "app/native_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace app {

bool nativeWindowSize(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL loads the X library at run time; so do we, and the game links no X.
  using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                                 unsigned*);
  static GetGeometry getGeometry = [] {
    void* lib = SDL_LoadObject("libX11.so.6");
    return lib ? reinterpret_cast<GetGeometry>(SDL_LoadFunction(lib, "XGetGeometry")) : nullptr;
  }();
  if (!getGeometry) return false;
  Window root = 0;
  int x = 0, y = 0;
  unsigned ww = 0, wh = 0, border = 0, depth = 0;
  if (!getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &ww, &wh, &border, &depth))
    return false;
  if (ww == 0 || wh == 0) return false;
  w = static_cast<int>(ww);
  h = static_cast<int>(wh);
  return true;
#else
  (void)window;
  (void)w;
  (void)h;
  return false;
#endif
}

namespace {
bool g_xRequestFailed = false;
#if defined(SDL_VIDEO_DRIVER_X11)
int noteXError(Display*, XErrorEvent*) {
  g_xRequestFailed = true;
  return 0;
}
#endif
}  // namespace

bool nativeWindowGone(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  using ErrorHandler = int (*)(Display*, XErrorEvent*);
  using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
  using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  using Sync = int (*)(Display*, Bool);
  struct X {
    SetErrorHandler setErrorHandler = nullptr;
    GetAttributes getAttributes = nullptr;
    Sync sync = nullptr;
  };
  static const X x = [] {
    X f;
    if (void* lib = SDL_LoadObject("libX11.so.6")) {
      f.setErrorHandler = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(lib, "XSetErrorHandler"));
      f.getAttributes = reinterpret_cast<GetAttributes>(SDL_LoadFunction(lib, "XGetWindowAttributes"));
      f.sync = reinterpret_cast<Sync>(SDL_LoadFunction(lib, "XSync"));
    }
    return f;
  }();
  if (!x.setErrorHandler || !x.getAttributes || !x.sync) return false;
  // Asked with an error handler of our own: the default one (and SDL's)
  // would end the process on the BadWindow that answers for a lost window.
  Display* d = info.info.x11.display;
  x.sync(d, False);
  g_xRequestFailed = false;
  const ErrorHandler previous = x.setErrorHandler(noteXError);
  XWindowAttributes a;
  const Status ok = x.getAttributes(d, info.info.x11.window, &a);
  x.sync(d, False);
  const bool gone = !ok || g_xRequestFailed;
  // Once it is gone, closing the window and its renderer can only earn
  // more errors about it: those are let pass from then on.
  if (!gone) x.setErrorHandler(previous);
  return gone;
#else
  (void)window;
  return false;
#endif
}

}  // namespace app
