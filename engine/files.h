// Files: the documents directory (writable, per user) and the resource
// directory (read-only assets).
#pragma once
#include <functional>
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
  // Atomic: writes "path.tmp" and renames it over `path`, so a kill at any
  // moment leaves either the old file or the new one, whole. Returns false
  // (and leaves `path` untouched) on any failure, logged once.
  //
  // Background writes (the game's own runs, windowed and headless: a rename
  // or an fsync can cost more than a frame): writeTextAtomic hands the text
  // to a writer thread and returns at once. The thread puts the newest text
  // per path in place promptly and flushes what it wrote to disk (fsync) at
  // most a few times a second; readText sees queued text at once. A failure
  // found in the background is logged by the next writeTextAtomic or
  // flushWrites, which then returns false. Off (the default, and builds
  // without threads): the temporary is flushed before the rename and the
  // call returns once it is on disk.
  static bool writeTextAtomic(const std::string& path, const std::string& text);
  static void setBackgroundWrites(bool on);
  // Starts the flush to disk of what was written now rather than after the
  // coalescing gap (suspend, scene change); returns at once.
  static void syncSoon();
  // A result the player must not lose (a screen's score): what is written
  // so far is flushed to disk now, and waitCheckpoint waits until it is.
  static void checkpoint();
  // Returns once the last checkpoint is in place and on disk (at once when
  // it is, as it normally is long before the next scene change asks).
  static void waitCheckpoint();
  // Waits until every queued write is in place and flushed to disk; false
  // if one failed and was not reported yet (each failure is logged once).
  static bool flushWrites();
  // Called on the writing thread after each write that reached its file
  // (the web build stores the file system then); empty = none.
  static void setWriteListener(std::function<void(const std::string& path)> fn);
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
