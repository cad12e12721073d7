// Font cache, measuring and rasterising for Text and EmbossedText.
#include "engine/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "engine/asset_probe.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace qm {

namespace {
// An open font and the bytes it reads from: FreeType reads a font in many
// small pieces as glyphs are needed, so a font is read into memory once and
// opened from there (through a file, each piece costs a seek and a read).
struct OpenFont {
  TTF_Font* font = nullptr;
  std::shared_ptr<const std::string> bytes;   // outlives `font`
};
std::map<std::pair<std::string, int>, OpenFont>& fonts() {
  static std::map<std::pair<std::string, int>, OpenFont> f;
  return f;
}
// Measured sizes in font pixels at kMeasurePt, by font file and string. A
// scene built again measures the same captions, and each measurement shapes
// the whole string anew; kept as long as the fonts are (closeFonts).
struct Measured {
  int w = 0, h = 0;
};
std::map<std::pair<std::string, std::string>, Measured>& measured() {
  static std::map<std::pair<std::string, std::string>, Measured> m;
  return m;
}
constexpr std::size_t kMaxMeasured = 4096;   // strings; a run uses a few hundred
// Each font file's bytes, shared by its open sizes; empty when unreadable.
std::map<std::string, std::shared_ptr<const std::string>>& fontBytes() {
  static std::map<std::string, std::shared_ptr<const std::string>> b;
  return b;
}
// Font name -> file, under the resource directory it was resolved in.
std::map<std::pair<std::string, std::string>, std::string>& resolved() {
  static std::map<std::pair<std::string, std::string>, std::string> r;
  return r;
}
std::set<std::string>& reported() {
  static std::set<std::string> s;
  return s;
}

bool ttfReady() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    if (reported().insert("<init>").second) log("text", std::string("SDL_ttf: ") + TTF_GetError());
    return false;
  }
  return true;
}

std::shared_ptr<const std::string> bytesOf(const std::string& file) {
  auto& b = fontBytes();
  if (auto it = b.find(file); it != b.end()) return it->second;
  std::shared_ptr<const std::string> out;
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    std::string data;
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.append(buf, n);
    if (!std::ferror(f) && !data.empty()) out = std::make_shared<const std::string>(std::move(data));
    std::fclose(f);
  }
  b[file] = out;
  return out;
}

TTF_Font* openFont(const std::string& font, int pt) {
  pt = std::clamp(pt, 1, 2000);
  // Keyed by the file the name resolves to, so a font that was missing
  // under one resource directory is found again under another.
  const std::string file = resolveFontFile(font);
  auto key = std::make_pair(file.empty() ? "?" + font : file, pt);
  auto& f = fonts();
  if (auto it = f.find(key); it != f.end()) return it->second.font;
  OpenFont out;
  if (ttfReady() && !file.empty()) {
    out.bytes = bytesOf(file);
    if (out.bytes) {
      SDL_RWops* rw = SDL_RWFromConstMem(out.bytes->data(), static_cast<int>(out.bytes->size()));
      out.font = rw ? TTF_OpenFontRW(rw, 1, pt) : nullptr;
    } else {
      TTF_SetError("cannot read %s", file.c_str());
    }
  }
  if (!out.font && !file.empty() && ttfReady())
    reportAssetFailure(file.rfind(assetRoot() + "/", 0) == 0 ? file.substr(assetRoot().size() + 1) : file,
                       std::string("cannot be opened as a font: ") + TTF_GetError());
  if (!out.font && reported().insert(font).second)
    log("text", "cannot open font " + font + (file.empty() ? "" : " (" + file + ")") + ": " +
                    (file.empty() ? "no such file" : TTF_GetError()));
  if (!out.font) out.bytes.reset();
  return (f[key] = std::move(out)).font;
}

std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// Measuring happens at a fixed reference size and scales linearly, so a
// size change of a fraction of a unit does not open a new font.
constexpr int kMeasurePt = 64;

std::string findFontFile(const std::string& font) {
  auto pick = [](std::initializer_list<std::string> cands) {
    for (const auto& c : cands)
      if (!c.empty() && Files::exists(c)) return c;
    return std::string();
  };
  if (font == Text::systemFont())
    return pick({assetPath("fonts/Text-Regular.ttf"),
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
  if (font == Text::systemFontBold())
    return pick({assetPath("fonts/Text-Bold.ttf"),
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
  return pick({assetPath(font), assetPath("fonts/" + font)});
}
}  // namespace

std::string resolveFontFile(const std::string& font) {
  // Looked up once per resource directory (until closeFonts): every
  // measure of a text asks.
  auto& memo = resolved();
  const auto memoKey = std::make_pair(assetRoot(), font);
  if (auto it = memo.find(memoKey); it != memo.end()) return it->second;
  return memo[memoKey] = findFontFile(font);
}

TextSize measureText(const std::string& font, double size, const std::string& text) {
  size = std::max(0.0, size);
  const double k = size / kMeasurePt;
  const std::string file = resolveFontFile(font);
  auto key = std::make_pair(file, text);
  if (!file.empty())
    if (auto it = measured().find(key); it != measured().end()) return {it->second.w * k, it->second.h * k};
  const auto lines = splitLines(text);
  TTF_Font* f = openFont(font, kMeasurePt);
  if (!f) return {0.6 * size * static_cast<double>(text.size()), 1.2 * size * lines.size()};
  int maxW = 0;
  for (const auto& l : lines) {
    int w = 0, h = 0;
    if (!l.empty() && TTF_SizeUTF8(f, l.c_str(), &w, &h) == 0) maxW = std::max(maxW, w);
  }
  const int h = TTF_FontHeight(f) + static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(f);
  if (measured().size() >= kMaxMeasured) measured().clear();
  measured().emplace(std::move(key), Measured{maxW, h});
  return {maxW * k, h * k};
}

SDL_Surface* rasteriseText(const std::string& font, int pixelSize, const std::string& text,
                           TextAlign align) {
  if (text.empty()) return nullptr;
  TTF_Font* f = openFont(font, pixelSize);
  if (!f) return nullptr;
  const auto lines = splitLines(text);
  std::vector<SDL_Surface*> rendered;
  int maxW = 0;
  for (const auto& l : lines) {
    SDL_Surface* s = l.empty() ? nullptr : TTF_RenderUTF8_Blended(f, l.c_str(), {255, 255, 255, 255});
    rendered.push_back(s);
    if (s) maxW = std::max(maxW, s->w);
  }
  const int skip = TTF_FontLineSkip(f);
  const int totalH = TTF_FontHeight(f) + static_cast<int>(lines.size() - 1) * skip;
  SDL_Surface* out = nullptr;
  if (maxW > 0) out = SDL_CreateRGBSurfaceWithFormat(0, maxW, std::max(1, totalH), 32, SDL_PIXELFORMAT_RGBA32);
  if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    SDL_Surface* s = rendered[i];
    if (!s) continue;
    if (out) {
      SDL_Rect dst{0, static_cast<int>(i) * skip, s->w, s->h};
      if (align == TextAlign::Center) dst.x = (maxW - s->w) / 2;
      if (align == TextAlign::Right) dst.x = maxW - s->w;
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, out, &dst);
    }
    SDL_FreeSurface(s);
  }
  return out;
}

void closeFonts() {
  for (auto& [k, f] : fonts())
    if (f.font) TTF_CloseFont(f.font);
  fonts().clear();
  fontBytes().clear();
  resolved().clear();
  measured().clear();
}

}  // namespace qm
