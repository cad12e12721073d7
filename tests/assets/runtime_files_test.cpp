// Every runtime asset the game reads by name loads with the library the game
// uses for it: pictures with SDL_image, sounds with SDL_mixer (as a chunk
// and as a music stream, under the dummy audio driver), the fonts with
// SDL_ttf, each rendering every printable ASCII character. Also checks that
// res/ was rebuilt from the current asset sources.
#include <cstdlib>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/texture.h"
#include "game/sprites/pictures.h"

namespace fs = std::filesystem;

namespace {

std::string res(const std::string& rel) { return std::string(QM_SOURCE_RES) + "/" + rel; }

// Every picture the screens name.
const std::vector<std::string> kPictures = {
    "about_bottom", "about_top", "apple", "archer_for_splash", "arrow", "arrow_disabled",
    "bridge_bg_1", "bridge_bg_2", "bridge_bg_overlay", "button_backer", "canyon", "castle_bg",
    "cave_bg", "chalk_walk", "chalk_walk_bottom", "chalk_walk_top", "cherry", "chicken",
    "chicken_script", "coin", "congrats", "dastardly_bottom", "dastardly_top", "death_popup",
    "fb_for_splash", "final_bg", "flag", "gator", "gem", "high_score_backer", "info_button", "key",
    "lock", "maneater", "menu_bg", "menu_button", "mute_button", "muted_button",
    "nights_itch_bottom", "nights_itch_top", "points_backer", "quillmarch_text_bottom",
    "quillmarch_text_top", "share_button", "skeleton_for_splash", "skull_gold", "skull_gray",
    "splinter_fel_bottom", "splinter_fel_top", "storms_butte_bottom", "storms_butte_top",
    "title_topper", "trap_door", "unlock", "ye_ole_death_bottom", "ye_ole_death_top",
    "ye_ole_menu_bottom", "ye_ole_menu_top",
};

const std::vector<std::string> kSounds = {
    "theme", "windy", "jungle", "desert", "crows", "lava", "cave", "touch", "release", "fire",
    "coin", "creak", "trumpet", "gate", "key", "crunch", "squish", "ding", "die", "skrell", "harp",
};

class RuntimeFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No sound card is needed to decode: the dummy driver unless told otherwise.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_AUDIO);
    IMG_Init(IMG_INIT_PNG);
    Mix_Init(MIX_INIT_MP3);
    audioOpen = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    TTF_Init();
  }
  static void TearDownTestSuite() {
    TTF_Quit();
    if (audioOpen) Mix_CloseAudio();
    Mix_Quit();
    IMG_Quit();
    SDL_Quit();
  }
  static inline bool audioOpen = false;
};

TEST_F(RuntimeFiles, EveryPictureLoadsAtItsRecordedSize) {
  std::vector<std::string> files;
  for (const auto& n : kPictures) files.push_back("gfx/" + n + ".png");
  files.push_back("share_img.png");
  files.push_back("fx/glow.png");   // the ambient haze's speck
  for (const auto& f : files) {
    SDL_Surface* s = IMG_Load(res(f).c_str());
    ASSERT_NE(s, nullptr) << f << ": " << IMG_GetError();
    const auto* info = game::sprites::findPicture(f);
    ASSERT_NE(info, nullptr) << f << " has no size entry";
    EXPECT_EQ(s->w, info->pixelWidth) << f;
    EXPECT_EQ(s->h, info->pixelHeight) << f;
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(s->format->format)) << f << " has no alpha";
    SDL_FreeSurface(s);
  }
  // The size table names no file that is not there.
  for (const auto& p : game::sprites::pictures())
    EXPECT_TRUE(fs::exists(res(std::string(p.path)))) << p.path;
}

// The picture-size table: headings and particle images are drawn at sizes
// the screens rely on.
TEST_F(RuntimeFiles, PictureTableGivesDisplaySizes) {
  EXPECT_EQ(game::sprites::findPicture("gfx/nope.png"), nullptr);
  const auto* top = game::sprites::findPicture("gfx/ye_ole_death_top.png");
  const auto* bottom = game::sprites::findPicture("gfx/ye_ole_death_bottom.png");
  ASSERT_TRUE(top && bottom);
  // The popup shows both death texts grown to 0.17 x 0.3: they line up
  // into one lettering of one width, as tall as it is meant to be read
  // (about 60 units across both pieces, 200 wide).
  EXPECT_EQ(top->pixelWidth, bottom->pixelWidth);
  EXPECT_NEAR(top->pixelWidth * 0.17, 200, 2);
  EXPECT_NEAR((top->pixelHeight + bottom->pixelHeight) * 0.3, 60, 2);
  // Pictures the play screens scale themselves are 1:1, so the stated
  // scales (0.75 menu button, 0.4 x 0.5 backers, 0.18 flag, ...) give their
  // on-screen size.
  for (const char* f : {"gfx/menu_button.png", "gfx/points_backer.png", "gfx/apple.png", "gfx/cherry.png",
                        "gfx/coin.png", "gfx/gem.png", "gfx/key.png", "gfx/flag.png", "gfx/trap_door.png",
                        "gfx/skull_gold.png", "gfx/high_score_backer.png", "gfx/death_popup.png",
                        "gfx/gator.png", "gfx/maneater.png", "gfx/ye_ole_death_top.png",
                        "gfx/ye_ole_death_bottom.png"}) {
    const auto* p = game::sprites::findPicture(f);
    ASSERT_NE(p, nullptr) << f;
    EXPECT_EQ(p->width, p->pixelWidth) << f;
    EXPECT_EQ(p->height, p->pixelHeight) << f;
  }
  for (const char* h : {"ye_ole_menu", "about", "quillmarch_text", "dastardly", "storms_butte"}) {
    const auto* t = game::sprites::findPicture(std::string("gfx/") + h + "_top.png");
    const auto* b = game::sprites::findPicture(std::string("gfx/") + h + "_bottom.png");
    ASSERT_TRUE(t && b) << h;
    EXPECT_EQ(t->pixelWidth, b->pixelWidth) << h << ": the pieces meet at one seam";
  }
}

// Every picture and sheet the game draws also exists at 2 and 3 times its
// pixel size (res/2x/, res/3x/), exactly, so one sheet layout and one size
// table serve every variant.
TEST_F(RuntimeFiles, HighResolutionVariantsAreExactMultiples) {
  std::vector<std::string> files;
  for (const auto& p : game::sprites::pictures())
    if (p.path != "share_img.png") files.emplace_back(p.path);
  for (const auto& e : fs::directory_iterator(res("sprites")))
    if (e.path().extension() == ".png") files.push_back("sprites/" + e.path().filename().string());
  ASSERT_GT(files.size(), 80u);
  for (const auto& f : files) {
    SDL_Surface* base = IMG_Load(res(f).c_str());
    ASSERT_NE(base, nullptr) << f;
    for (int k : {2, 3}) {
      const std::string v = std::to_string(k) + "x/" + f;
      SDL_Surface* s = IMG_Load(res(v).c_str());
      ASSERT_NE(s, nullptr) << v << ": " << IMG_GetError();
      EXPECT_EQ(s->w, base->w * k) << v;
      EXPECT_EQ(s->h, base->h * k) << v;
      SDL_FreeSurface(s);
    }
    SDL_FreeSurface(base);
  }
}

// The texture loader reads the variant of the art density, keeps sizes in
// 1x pixels, and stays at 1x for a picture that has no variants.
TEST_F(RuntimeFiles, ArtDensityPicksTheVariantAndKeepsSizes) {
  const struct {
    double pixelsPerUnit;
    int density;
  } rule[] = {{1.0, 1}, {1.6875, 1}, {2.0, 1}, {2.25, 2}, {3.0, 2}, {3.375, 3}, {6.0, 3}};
  for (const auto& r : rule) EXPECT_EQ(qm::artDensityFor(r.pixelsPerUnit), r.density) << r.pixelsPerUnit;
  qm::setAssetRoot(QM_SOURCE_RES);
  for (int k : {1, 2, 3}) {
    qm::setArtDensity(k);
    auto bg = qm::loadTexture("gfx/bridge_bg_1.png");
    EXPECT_EQ(bg->density(), k);
    EXPECT_EQ(bg->width(), 480);
    EXPECT_EQ(bg->height(), 800);
    ASSERT_NE(bg->surface(), nullptr);
    EXPECT_EQ(bg->surface()->w, 480 * k);
    auto sheet = qm::loadTexture("sprites/coin.png");
    EXPECT_EQ(sheet->density(), k);
    EXPECT_EQ(sheet->surface()->h, sheet->height() * k);
    auto only1x = qm::loadTexture("share_img.png");
    EXPECT_EQ(only1x->density(), 1) << "no variant: the 1x file";
    EXPECT_FALSE(only1x->missing());
  }
  qm::setArtDensity(1);
}

// The game's icon: one square PNG per hicolor size (the window, the desktop
// launcher and the web manifest take them by path) and the scalable SVG.
TEST_F(RuntimeFiles, IconsComeInEveryHicolorSize) {
  for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string f = "icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) + "/apps/quillmarch.png";
    SDL_Surface* s = IMG_Load(res(f).c_str());
    ASSERT_NE(s, nullptr) << f << ": " << IMG_GetError();
    EXPECT_EQ(s->w, n) << f;
    EXPECT_EQ(s->h, n) << f;
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(s->format->format)) << f << " has no alpha";
    SDL_FreeSurface(s);
  }
  std::ifstream svg(res("icons/quillmarch.svg"));
  std::stringstream ss;
  ss << svg.rdbuf();
  EXPECT_NE(ss.str().find("<svg"), std::string::npos) << "icons/quillmarch.svg is not an SVG";
  EXPECT_NE(ss.str().find("viewBox=\"0 0 512 512\""), std::string::npos) << "the icon is square";
}

TEST_F(RuntimeFiles, EverySoundLoadsAsChunkAndStream) {
  ASSERT_TRUE(audioOpen) << Mix_GetError();
  for (const auto& n : kSounds) {
    std::string f = res("sfx/" + n + ".mp3");
    Mix_Chunk* c = Mix_LoadWAV(f.c_str());
    ASSERT_NE(c, nullptr) << f << ": " << Mix_GetError();
    EXPECT_GT(c->alen, 0u) << f;
    Mix_FreeChunk(c);
    // As the game opens them: the format told from the content (the loops
    // are Ogg Vorbis under their .mp3 names).
    Mix_Music* m = Mix_LoadMUS_RW(SDL_RWFromFile(f.c_str(), "rb"), 1);
    ASSERT_NE(m, nullptr) << f << ": " << Mix_GetError();
    Mix_FreeMusic(m);
  }
}

TEST_F(RuntimeFiles, FontsOpenAndDrawDigits) {
  for (const char* f : {"inner-sanctum.regular.ttf", "fonts/Text-Regular.ttf", "fonts/Text-Bold.ttf"}) {
    TTF_Font* font = TTF_OpenFont(res(f).c_str(), 30);
    ASSERT_NE(font, nullptr) << f << ": " << TTF_GetError();
    // The fonts are cut down to Latin-1: every printable ASCII character stays.
    for (Uint16 ch = '!'; ch <= '~'; ++ch)
      EXPECT_TRUE(TTF_GlyphIsProvided(font, ch)) << f << " character " << char(ch);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "0123456789 : +", SDL_Color{255, 255, 255, 255});
    ASSERT_NE(s, nullptr) << f;
    EXPECT_GT(s->w, 60) << f;
    SDL_FreeSurface(s);
    TTF_CloseFont(font);
  }
  // Licences travel with the fonts.
  EXPECT_TRUE(fs::exists(res("inner-sanctum.LICENSE")));
  EXPECT_TRUE(fs::exists(res("fonts/Text.LICENSE")));
}

// The same FNV-1a as tools/assets/source_hash.py.
std::string sourceHash(const fs::path& root) {
  std::vector<std::string> files;
  for (const char* top : {"assets", "tools/assets"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      if (!e.is_regular_file()) continue;
      std::string rel = fs::relative(e.path(), root).generic_string();
      if (rel.find("__pycache__") != std::string::npos || e.path().extension() == ".pyc") continue;
      if (rel == "tools/assets/sources.hash" || rel == "tools/assets/generated_layouts.json") continue;
      files.push_back(rel);
    }
  }
  std::sort(files.begin(), files.end());
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto feed = [&h](const std::string& s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
  };
  for (const auto& rel : files) {
    std::ifstream in(root / rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    feed(rel);
    feed(std::string(1, '\0'));
    feed(ss.str());
    feed(std::string(1, '\0'));
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

TEST(AssetSources, ResWasRebuiltFromTheCurrentSources) {
  fs::path root = QM_SOURCE_DIR;
  std::ifstream in(root / "tools/assets/sources.hash");
  std::string recorded;
  in >> recorded;
  ASSERT_FALSE(recorded.empty()) << "tools/assets/sources.hash is missing";
  EXPECT_EQ(sourceHash(root), recorded)
      << "asset sources changed since res/ was built: run tools/assets/build-all and commit res/";
}

}  // namespace
