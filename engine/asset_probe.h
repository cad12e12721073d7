// Cheap checks of asset files, for start-up: headers and the file's own
// structure are read, nothing is decoded. Each check returns "" for a file
// that looks whole, else one short phrase saying what is wrong ("is not a
// PNG picture", "is cut short", ...), for a line that names the file.
//
//   PNG    the signature, a sane IHDR (size, depth, colour type) and the
//          chunk chain walked by its lengths up to IEND at the end of the file
//          (a file cut short or padded with rubbish fails; the pixels are not
//          inflated and the CRCs are not checked).
//   sound  MPEG audio (after an optional ID3v2 tag): every frame header in
//          turn, each frame whole, up to the end of the file or a trailing
//          tag; or Ogg Vorbis: every page header in turn, the first page the
//          Vorbis identification packet, the last ending the stream at the
//          end of the file.
//   font   the sfnt table directory, every table inside the file, the tables
//          a font needs present; then the font is opened once.
//
// A file that passes may still fail to decode (a damaged compressed body);
// that is found at first use and reported through reportAssetFailure.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace qm {

// Pictures larger than this on a side are refused (a damaged or hostile
// header; the software renderer cannot hold them either).
inline constexpr int kMaxPictureSide = 8192;

struct PngHeader {
  int width = 0, height = 0;
};

// A file opened read-only for its checks. Reads are positioned and go
// through a window of a few kilobytes, so a walk over a file's small
// headers costs about one read per window.
class ProbeFile {
 public:
  explicit ProbeFile(const std::string& path);
  // `name` relative to the open directory `dirFd` (a shorter path to walk
  // when many files of one directory are checked).
  ProbeFile(int dirFd, const std::string& name);
  ~ProbeFile();
  ProbeFile(const ProbeFile&) = delete;
  ProbeFile& operator=(const ProbeFile&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  int openError() const { return error_; }   // errno of a failed open
  // -1 when it cannot be told; isRegular() false for directories, devices, ...
  long size() const { return size_; }
  bool isRegular() const { return regular_; }
  // n bytes at `offset` into buf; false past the end or on a read error.
  bool readAt(long offset, unsigned char* buf, std::size_t n);
  // False once a read failed for another reason than the end of the file.
  bool readFailed() const { return readFailed_; }
  int fd() const { return fd_; }

 private:
  static constexpr std::size_t kWindow = 4 * 1024;
  void opened();
  int fd_ = -1, error_ = 0;
  long size_ = -1;
  bool regular_ = false, readFailed_ = false;
  long winStart_ = 0;
  std::size_t winLen_ = 0;
  std::unique_ptr<unsigned char[]> win_;   // made at the first read
};

// Reads only the first 33 bytes: the signature and IHDR.
std::string readPngHeader(const std::string& path, PngHeader& out);
// The header, then the chunk chain.
std::string checkPng(const std::string& path, PngHeader& out);
std::string checkSound(const std::string& path);
std::string checkFont(const std::string& path);
// The same of a file opened already (open, a regular file).
std::string checkPng(ProbeFile& f, PngHeader& out);
std::string checkSound(ProbeFile& f);
std::string checkFont(ProbeFile& f);

// An asset failed when it was first really loaded (decoded). `path` relative
// to the resource directory when it is inside it, `why` one phrase. Without a
// handler nothing happens here: the caller logs its own line and carries on
// with a placeholder or silence. A program that must not run on with a broken
// asset installs a handler that stops it.
using AssetFailureHandler = void (*)(const std::string& path, const std::string& why);
void setAssetFailureHandler(AssetFailureHandler h);   // nullptr: the default
void reportAssetFailure(const std::string& path, const std::string& why);

}  // namespace qm
