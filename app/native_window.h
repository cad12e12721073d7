// The window's size as the windowing system has it, which can differ from
// SDL's idea of it: asked for fullscreen, SDL takes the desktop's size at
// once, while the window itself only changes if a window manager does it.
#pragma once

struct SDL_Window;

namespace app {

// The window's real size in pixels. False where it cannot be read (not an
// X11 window, or no X library to ask): then SDL's own size is all there is.
bool nativeWindowSize(SDL_Window* window, int& w, int& h);

// Whether the windowing system no longer has the window: another client
// destroyed it (SDL reports that only as the window hidden and minimised).
// False where it cannot be asked. Once it says gone, X errors (about the
// lost window, when it is closed) no longer end the process.
bool nativeWindowGone(SDL_Window* window);

}  // namespace app
