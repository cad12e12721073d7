// Fonts through SDL_ttf: measuring text in content units and rasterising it
// at an output pixel size. Fonts are opened once per (file, point size).
//
// Font names: a file relative to the resource directory, or Text's
// systemFont()/systemFontBold(), which map to "fonts/Text-Regular.ttf" /
// "fonts/Text-Bold.ttf" in the resources when present, else to the
// system's DejaVu Sans faces. A font that cannot be opened
// is logged once by name; its text is measured by an estimate and drawn as
// nothing, never a crash.
#pragma once
#include <memory>
#include <string>

#include "engine/display.h"

struct SDL_Surface;

namespace qm {

class Texture;

// What the renderer keeps per Text: the raster for one (string, font, pixel
// size, alignment) and the pixel size it was made at.
struct Text::RenderCache {
  std::string text, font;
  int pixelSize = 0;
  TextAlign align = TextAlign::Left;
  std::shared_ptr<Texture> texture;   // null for empty text or an unusable font
};

struct TextSize {
  double w = 0, h = 0;
};

// Size of `text` ('\n' separates lines) at font size `size` (content units).
TextSize measureText(const std::string& font, double size, const std::string& text);
// White text on transparent pixels at `pixelSize` points, lines aligned by
// `align`; nullptr when the font is unusable or the text is empty. Caller frees.
SDL_Surface* rasteriseText(const std::string& font, int pixelSize, const std::string& text,
                           TextAlign align);
// The file a font name resolves to ("" when none is found).
std::string resolveFontFile(const std::string& font);
// Close every open font (tests, shutdown).
void closeFonts();

}  // namespace qm
