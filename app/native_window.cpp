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

}  // namespace app
