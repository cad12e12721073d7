// Pictures loaded from files, and the cache that shares them by path.
//
// A Texture reads its file lazily: its pixel size comes from the PNG header
// when that is enough, the pixels on first draw. A file that is missing or
// unreadable is logged once by name and replaced by a small checkered
// placeholder, so a missing asset is visible and never a crash. GPU textures
// are made per SDL renderer on first use and dropped with the renderer.
//
// Pictures and sheets also exist at 2 and 3 times their pixel size, under
// res/2x/ and res/3x/ with the same relative path. The art density chosen
// at start-up picks the variant loadTexture reads; a texture's width() and
// height() are always the 1x pixel size (what sizes and sheet layouts are
// given in), its GPU texture has density() times as many pixels each way.
//
// The cache keeps what the current scene and the next one use: a picture
// stays while anything holds it (a scene's objects, still on screen or on
// their way out), while it is on the list of the scene expected next
// (expectPictures), or when something asked for it since the latest scene
// was built; the rest is let go when the next scene is built or expected.
// A picture is decoded once, at its first use, while it stays; the windowed
// game decodes the next scene's pictures ahead on a thread of its own and
// hands them to the renderer a little each frame (uploadAhead), so that a
// change of scene neither decodes nor uploads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace qm {

class Texture {
 public:
  // `file`: a path on disk (already resolved against the resource directory).
  explicit Texture(std::string file, int density = 1);
  // Takes ownership of `surface` (any format; converted to RGBA32).
  Texture(std::string label, SDL_Surface* surface);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& file() const { return file_; }
  int width();    // pixels at 1x
  int height();
  int density() const { return density_; }   // file pixels per 1x pixel
  bool missing();                          // the file could not be loaded (decodes it)
  // Known to be unusable so far, without decoding: the header could not be
  // read (which decodes to find out) or a decode already failed.
  bool failedSoFar() const { return missing_; }
  bool decoded() const { return loaded_; }
  // Every pixel fully opaque (alpha 255), so the picture may be drawn
  // without blending: found each time its pixels are decoded (false before).
  bool opaque() const { return opaque_; }
  bool uploaded() const { return !gpu_.empty(); }   // some renderer holds a copy
  bool uploadedTo(SDL_Renderer* r) const {
    for (const auto& g : gpu_)
      if (g.first == r) return true;
    return false;
  }
  // Unique for the life of the process (an address can be reused).
  std::uint64_t serial() const { return serial_; }
  SDL_Surface* surface();                  // RGBA32 pixels, loaded on first use
  SDL_Texture* sdlTexture(SDL_Renderer* r);   // made on first use for r
  std::size_t bytes() const;               // resident pixel memory, uploaded copies included
  // One RGBA copy of the picture at its file's pixel size (the variant's),
  // decoded or not: from the header, like width() and height().
  std::size_t pixelBytes();
  void dropRenderer(SDL_Renderer* r);
  // Ahead of the first draw: takes the pixels the decoding thread has made
  // (false while they are not ready), and hands about `budget` bytes of them
  // to `r`, a band of rows at a time (the rest at the next call, or at once
  // when a draw needs it). Returns the bytes handed over.
  bool takeDecodedAhead();
  std::size_t uploadSome(SDL_Renderer* r, std::size_t budget);

 private:
  void readSize();
  void load();
  void uploaded(SDL_Renderer* r, SDL_Texture* t);
  std::string file_;
  std::uint64_t serial_;
  bool fromFile_ = false;   // its pixels can be decoded again from file_
  int w_ = -1, h_ = -1;
  int density_ = 1;
  bool loaded_ = false, missing_ = false;
  bool opaque_ = false;
  SDL_Surface* surface_ = nullptr;
  std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> gpu_;
  SDL_Texture* partial_ = nullptr;        // an upload under way, for partialFor_
  SDL_Renderer* partialFor_ = nullptr;
  int partialRows_ = 0;                   // rows of it filled so far
};

// The directory resource-relative paths are resolved against (set by the Engine).
void setAssetRoot(const std::string& dir);
const std::string& assetRoot();
std::string assetPath(const std::string& relative);

// Shared texture for a resource-relative path (absolute paths are used as is),
// from the variant of the art density when there is one.
std::shared_ptr<Texture> loadTexture(const std::string& path);
// The art density (1, 2 or 3) for an output of `pixelsPerUnit` output
// pixels per content unit: 1 up to 2, 2 up to 3, else 3.
int artDensityFor(double pixelsPerUnit);
void setArtDensity(int k);   // textures loaded from now on
int artDensity();
// Files of the live textures whose pixels have been read.
std::vector<std::string> loadedTextureFiles();
// Bytes of pixel memory resident right now in every live texture (decoded
// pixels plus each renderer's copy, the cache's and text included). Depends
// on what has been drawn, uploaded and decoded ahead so far.
std::size_t textureMemoryBytes();
// The memory the game's pictures take, the figure reported as "Texture
// Memory Used": one RGBA copy (pixelBytes) of every picture the cache keeps
// (what the current and the next scene use, see above), whether its pixels
// are decoded yet or not, and whether they sit in the process or in the
// renderer. It follows only what the game has loaded and expects, so a
// windowed run and a headless run of the same script give the same figure
// at the same step: drawing, uploading, freeing pixels after upload and
// decoding ahead change nothing in it. Text rasterised for drawing is a
// draw-time cache and is not counted.
std::size_t heldPictureBytes();
// A scene is about to be built: what nothing holds, the next scene does not
// expect and nothing asked for since the latest build is let go.
void textureCacheNextScene();
// A scene has been built ahead of its change (loaded, not shown): the
// pictures it asked for are decoded and uploaded ahead (when that is on).
void textureCacheSceneBuilt();
// The pictures (resource-relative paths) the scene expected next will show
// and not yet asked for: they join the cache (and its figure), replacing
// the previous list, and whatever nothing holds or expects any more is let
// go. With decoding ahead on they are decoded on a thread of their own and
// handed to the renderer by uploadAhead. A picture missing from the list
// costs only its own decode and upload at its first draw.
void expectPictures(const std::vector<std::string>& paths);
// Decoding and uploading ahead on (the windowed game) or off (the default:
// each picture is decoded at its first draw). Without threads it stays off.
void setDecodeAhead(bool on);
// Hands decoded pictures that are expected or belong to a scene built ahead
// to `r`, about `budgetBytes` of pixels at most (a big picture goes over
// several calls, a band of rows each); call once a frame. Returns the bytes
// handed over.
std::size_t uploadAhead(SDL_Renderer* r, std::size_t budgetBytes);
// Lets go of every cached picture nobody else holds (the engine ends); stops
// decoding ahead.
void clearTextureCache();
// The files of the cached pictures that have been read so far: decoded and
// still in the process, or handed to a renderer (whose copy may be all that
// is left of them).
std::vector<std::string> residentPictureFiles();
// Pictures the cache holds (resident or not yet decoded).
std::size_t textureCacheSize();

// Width and height from a PNG file's header (signature and IHDR), without
// decoding it. False when the file cannot be read or is not a PNG.
bool readPngSize(const std::string& file, int& width, int& height);
// Whether a picture keeps its decoded pixels once a renderer has its own
// copy (default no: the renderer's copy is all it is drawn from, and a later
// need, another renderer say, decodes the file again; keeping both would
// double the memory of every picture drawn).
void keepPixelsAfterUpload(bool keep);
// Whether pictures drawn with `r` are filtered (bilinear, the default) or
// sampled plainly (nearest pixel: far cheaper on a software rasteriser).
void setFilteredSampling(SDL_Renderer* r, bool filtered);
// Forget the GPU textures made for `r` (call before destroying it).
void dropRendererTextures(SDL_Renderer* r);

}  // namespace qm
