// Files: the documents directory (writable, per user) and the resource
// directory (read-only assets).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qm {

class Files {
 public:
  Files(std::string documentsDir, std::string resourceDir);
  const std::string& documentsDir() const { return docs_; }
  const std::string& resourceDir() const { return res_; }
  std::string documentPath(const std::string& name) const;
  std::string resourcePath(const std::string& name) const;
  bool resourceExists(const std::string& name) const;

  // Whole file as text; nullopt when it cannot be opened.
  static std::optional<std::string> readText(const std::string& path);

  // A careful read of a small file the program keeps (its settings): never
  // blocks on a FIFO or device, never reads more than `maxBytes`. `Missing`
  // only when nothing at all is at `path` (no entry, or a dangling link);
  // anything else that is not a readable regular file of at most `maxBytes`
  // is refused with `why`, one phrase for a console line ("is not a regular
  // file", "is larger than 1048576 bytes", "cannot be read: Permission
  // denied"). Sees text queued for a background write, as readText does.
  struct Read {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };
    Status status = Status::Missing;
    std::string text;   // Ok: the whole file
    std::string why;    // otherwise
  };
  static Read readSmallFile(const std::string& path, std::size_t maxBytes);
  // Atomic: writes "path.tmp", flushes to disk, renames over `path`.
  // Returns false (and leaves `path` untouched) on any failure.
  static bool writeTextAtomic(const std::string& path, const std::string& text);
  // Background writes (the windowed game: an fsync can take longer than a
  // frame). While on, writeTextAtomic hands the text to a writer thread and
  // returns at once; the thread makes the same temporary-file, flush and
  // rename, newest text per path winning. readText sees queued text at once.
  // A failure found in the background is logged by the next writeTextAtomic
  // or flushWrites, which then returns false. Off (the default, headless and
  // tests): every write is done before the call returns.
  static void setBackgroundWrites(bool on);
  // Waits until every queued write is on disk; false if one failed.
  static bool flushWrites();
  static bool exists(const std::string& path);
  static bool copyFile(const std::string& from, const std::string& to);

  // Default documents dir (SDL_GetPrefPath) and resource dir search:
  // `res/` next to the executable, then ../share/quillmarch, then the
  // source tree's res/ (development builds). Empty when none exists.
  static std::string defaultDocumentsDir(const std::string& org, const std::string& app);
  static std::string findResourceDir(const char* argv0);

  // Start-up check of the files a program cannot run without: each name,
  // relative to `resourceDir`, must be a regular, readable, non-empty file.
  // Returns one line naming the first that is not ("missing asset
  // gfx/coin.png (in DIR)"), or "" when all are there.
  static std::string checkResources(const std::string& resourceDir,
                                    const std::vector<std::string>& names);

 private:
  std::string docs_, res_;
};

}  // namespace qm
