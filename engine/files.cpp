// Documents and resource directories, whole-file reads, atomic writes.
#include "engine/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <condition_variable>
#include <map>
#include <optional>
#include <mutex>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/log.h"

#ifndef QM_SOURCE_RES
#define QM_SOURCE_RES ""
#endif
// Where an installed binary's resources lie, relative to its directory
// (bin/ -> share/quillmarch/ unless the install layout says otherwise).
#ifndef QM_INSTALLED_RES
#define QM_INSTALLED_RES "../share/quillmarch"
#endif

namespace fs = std::filesystem;

namespace qm {

namespace {
std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (!name.empty() && name.front() == '/') return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}
}  // namespace

Files::Files(std::string documentsDir, std::string resourceDir)
    : docs_(std::move(documentsDir)), res_(std::move(resourceDir)) {}

std::string Files::documentPath(const std::string& name) const { return joinPath(docs_, name); }
std::string Files::resourcePath(const std::string& name) const { return joinPath(res_, name); }
bool Files::resourceExists(const std::string& name) const { return exists(resourcePath(name)); }


namespace {

std::function<void(const std::string&)>& writeListener() {
  static std::function<void(const std::string&)> fn;
  return fn;
}

// A write that keeps failing the same way (a full disk, a folder gone) is
// told on the console once: the same line for the same path is logged again
// only after a write to that path has succeeded. Any thread may note.
struct FailuresTold {
  std::mutex m;
  std::map<std::string, std::string> line;   // path -> the failure last logged for it
};

FailuresTold& failuresTold() {
  static FailuresTold t;
  return t;
}

void logWriteFailure(const std::string& path, const std::string& why) {
  {
    FailuresTold& t = failuresTold();
    std::lock_guard<std::mutex> lk(t.m);
    std::string& last = t.line[path];
    if (last == why) return;
    last = why;
  }
  log("files", why);
}

void writeSucceeded(const std::string& path) {
  FailuresTold& t = failuresTold();
  std::lock_guard<std::mutex> lk(t.m);
  t.line.erase(path);
}

// Writes `text` to "path.tmp" and renames it over `path`; with `sync` the
// temporary is flushed to disk before the rename. Returns an empty string on
// success, else the console line that says what failed (the temporary is
// removed, `path` is untouched).
//
// Without `sync` the rename is still atomic for the process: a kill at any
// moment leaves the old file or the new one, both whole (the page cache
// outlives the process); the writer thread flushes the file and its
// directory afterwards (syncFile), within kSyncGapMs.
// What a file put in place by replaceFile looks like to stat(): while the
// entry at its path still matches, the file holds the text it was given.
struct Placed {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  struct timespec mtime {};
  bool matches(const struct stat& st) const {
    return st.st_dev == dev && st.st_ino == ino && st.st_size == size && st.st_mtim.tv_sec == mtime.tv_sec &&
           st.st_mtim.tv_nsec == mtime.tv_nsec;
  }
};

// Where a write to `path` puts its bytes: `path` itself or, when it is a
// symbolic link (the player keeps the file elsewhere, say in a synced
// folder), the file the links lead to, so that the rename replaces that and
// the link stays a link. A link to nothing yet leads to where the file will
// be; a link into a folder that is not there (not mounted) is replaced by the
// file itself, as it always was: the progress is kept before the link.
std::string writtenPath(const std::string& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; hops < 16 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return path;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  if (p.string() != path && !fs::is_directory(p.parent_path(), ec)) return path;
  return p.string();
}

std::string replaceFile(const std::string& path, const std::string& text, bool sync, Placed* placed = nullptr) {
  const std::string target = writtenPath(path);
  const std::string tmp = target + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot write " + tmp + ": " + std::strerror(errno);
  const char* p = text.data();
  std::size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && sync && ::fsync(fd) != 0) ok = false;
  struct stat st {};
  if (placed && ok && ::fstat(fd, &st) == 0) *placed = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  else if (placed) *placed = Placed{};
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    const std::string why = "cannot write " + path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return why;
  }
  writeSucceeded(path);
  if (writeListener()) writeListener()(path);
  return {};
}

#ifndef __EMSCRIPTEN__   // only the writer thread flushes later; the web build has none
// Flushes `path` and its directory entry to disk; "" or the failure line.
std::string syncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};   // replaced or removed since: its successor is queued or gone
  // The data and what reading it back needs (its size); the directory
  // entry made by the rename is flushed below.
  const bool ok = ::fdatasync(fd) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) return "cannot flush " + path + " to disk: " + std::strerror(err);
  const std::string dir = fs::path(writtenPath(path)).parent_path().string();   // where the rename was
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);   // some file systems refuse a directory fsync; the rename is then as safe as it gets
    ::close(dfd);
  }
  return {};
}

// Flushes to disk at most this often while writes keep coming (ms).
constexpr int kSyncGapMs = 250;
#endif

// Background writes. The caller's thread only hands the whole text over;
// one writer thread replaces the file with the newest text per path at once
// (a text superseded before its turn is skipped), and flushes what it wrote
// to disk at most once per kSyncGapMs unless hurried (suspend, scene change,
// exit). Builds without threads write and flush inline instead.
struct Writer {
  std::mutex m;
  std::condition_variable wake, idle;
  std::map<std::string, std::pair<std::string, std::uint64_t>> pending;   // newest text not yet in place, and its number
  std::optional<std::pair<std::string, std::string>> busy;    // being put in place now
  std::uint64_t busySeq = 0;
  // Writes are numbered as they are queued: every write up to writtenSeq is
  // in place, every one up to syncedSeq flushed to disk too.
  std::uint64_t queuedSeq = 0, writtenSeq = 0, syncedSeq = 0, checkpointSeq = 0;
  std::set<std::string> unsynced;                             // in place, not yet flushed
  // Per path, the text the writer last put in place and how the file looked
  // then. A rewrite with the same text, while the file is still the one
  // written (same inode, size and modification time), would change no byte:
  // it is skipped, and so is its flush.
  std::map<std::string, std::pair<std::string, Placed>> inPlace;
  bool syncing = false, urgent = false, quit = false;
  bool on = false;
  std::vector<std::pair<std::string, std::string>> failures;   // path and line found in the background, not yet logged
#ifndef __EMSCRIPTEN__
  std::thread thread;
  std::chrono::steady_clock::time_point lastSync{};

  void run() {
    std::unique_lock<std::mutex> lk(m);
    for (;;) {
      if (!pending.empty()) {
        auto it = pending.begin();
        auto last = inPlace.find(it->first);
        struct stat st {};
        if (last != inPlace.end() && last->second.first == it->second.first &&
            ::stat(it->first.c_str(), &st) == 0 && last->second.second.matches(st)) {
          pending.erase(it);   // the file already holds these bytes
        } else {
          busy.emplace(it->first, std::move(it->second.first));
          busySeq = it->second.second;
          pending.erase(it);
          lk.unlock();
          Placed placed;
          std::string why = replaceFile(busy->first, busy->second, false, &placed);
          lk.lock();
          if (why.empty()) {
            unsynced.insert(busy->first);
            if (placed.size >= 0) inPlace[busy->first] = {busy->second, placed};
            else inPlace.erase(busy->first);
          } else {
            inPlace.erase(busy->first);
            failures.emplace_back(busy->first, std::move(why));   // done with, as far as waiting goes
          }
          busy.reset();
        }
        writtenSeq = queuedSeq;   // everything, unless older texts still wait
        for (const auto& [p, t] : pending) writtenSeq = std::min(writtenSeq, t.second - 1);
        if (unsynced.empty()) syncedSeq = writtenSeq;   // a failed write has nothing to flush
        idle.notify_all();
        continue;
      }
      if (!unsynced.empty()) {
        const auto due = lastSync + std::chrono::milliseconds(kSyncGapMs);
        if (!urgent && !quit && std::chrono::steady_clock::now() < due) {
          wake.wait_until(lk, due, [&] { return quit || urgent || !pending.empty(); });
          continue;
        }
        urgent = false;
        std::set<std::string> round;
        round.swap(unsynced);
        const std::uint64_t upTo = writtenSeq;
        syncing = true;
        lk.unlock();
        std::vector<std::pair<std::string, std::string>> why;
        for (const std::string& p : round)
          if (std::string w = syncFile(p); !w.empty()) why.emplace_back(p, std::move(w));
        lk.lock();
        lastSync = std::chrono::steady_clock::now();
        syncing = false;
        syncedSeq = std::max(syncedSeq, upTo);
        for (auto& w : why) failures.push_back(std::move(w));
        idle.notify_all();
        continue;
      }
      urgent = false;
      idle.notify_all();
      if (quit) break;
      wake.wait(lk, [&] { return quit || !pending.empty() || !unsynced.empty(); });
    }
  }
  ~Writer() {
    {
      std::lock_guard<std::mutex> lk(m);
      quit = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();   // what was queued still reaches the disk
  }
#endif
  // Logs (on the caller's thread) what failed since the last report.
  bool report(std::unique_lock<std::mutex>& lk) {
    if (failures.empty()) return true;
    std::vector<std::pair<std::string, std::string>> f;
    f.swap(failures);
    lk.unlock();
    for (const auto& [path, why] : f) logWriteFailure(path, why);
    lk.lock();
    return false;
  }
};

Writer& writer() {
  static Writer w;
  return w;
}

// Kept writes (setKeepWritesInMemory): one thread only, the game's.
struct Kept {
  bool on = false;
  std::map<std::string, std::string> text;
};

Kept& kept() {
  static Kept k;
  return k;
}

}  // namespace

std::optional<std::string> Files::readText(const std::string& path) {
  if (kept().on) {
    auto it = kept().text.find(path);
    if (it != kept().text.end()) return it->second;
  }
  {
    Writer& w = writer();
    std::lock_guard<std::mutex> lk(w.m);
    auto it = w.pending.find(path);
    if (it != w.pending.end()) return it->second.first;
    if (w.busy && w.busy->first == path) return w.busy->second;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

Files::Read Files::readSmallFile(const std::string& path, std::size_t maxBytes) {
  using S = Read::Status;
  Read r;
  auto refuse = [&r](S s, std::string why) {
    r.status = s;
    r.why = std::move(why);
    return r;
  };
  if (kept().on) {
    auto it = kept().text.find(path);
    if (it != kept().text.end()) {
      r.status = S::Ok;
      r.text = it->second;
      return r;
    }
  }
  {
    Writer& w = writer();
    std::lock_guard<std::mutex> lk(w.m);
    const std::string* queued = nullptr;
    auto it = w.pending.find(path);
    if (it != w.pending.end()) queued = &it->second.first;
    else if (w.busy && w.busy->first == path) queued = &w.busy->second;
    if (queued) {
      r.status = S::Ok;
      r.text = *queued;
      return r;
    }
  }
  // Look before opening: opening a FIFO for reading waits for a writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return r;   // nothing there, or a dangling link: Missing
    return refuse(S::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) return refuse(S::NotRegular, "is not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return refuse(S::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");
  // O_NONBLOCK: should a FIFO have been put there since, the open returns.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refuse(S::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
  struct stat fst {};
  if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
    ::close(fd);
    return refuse(S::NotRegular, "is not a regular file");
  }
  std::string text;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return refuse(S::Unreadable, std::string("cannot be read: ") + std::strerror(e));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > maxBytes) {   // it grew after the look
      ::close(fd);
      return refuse(S::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");
    }
  }
  ::close(fd);
  r.status = S::Ok;
  r.text = std::move(text);
  return r;
}

bool Files::writeTextAtomic(const std::string& path, const std::string& text) {
  if (kept().on) {
    kept().text[path] = text;
    return true;
  }
#ifndef __EMSCRIPTEN__
  Writer& w = writer();
  {
    std::unique_lock<std::mutex> lk(w.m);
    if (w.on) {
      const bool ok = w.report(lk);
      w.pending[path] = {text, ++w.queuedSeq};
      if (!w.thread.joinable()) w.thread = std::thread([&w] { w.run(); });
      w.wake.notify_one();
      return ok;
    }
  }
#endif
  // No writer thread: in place and flushed before the call returns (the web
  // build's page persists its storage with its own code afterwards).
  const std::string why = replaceFile(path, text, true);
  if (why.empty()) return true;
  logWriteFailure(path, why);
  return false;
}

void Files::setBackgroundWrites(bool on) {
  if (!on) flushWrites();
  Writer& w = writer();
  std::lock_guard<std::mutex> lk(w.m);
  w.on = on;
}

void Files::setKeepWritesInMemory(bool on) {
  kept().on = on;
  if (!on) kept().text.clear();
}

void Files::syncSoon() {
#ifndef __EMSCRIPTEN__
  Writer& w = writer();
  std::lock_guard<std::mutex> lk(w.m);
  if (w.pending.empty() && !w.busy && w.unsynced.empty()) return;
  w.urgent = true;
  w.wake.notify_one();
#endif
}

void Files::checkpoint() {
#ifndef __EMSCRIPTEN__
  Writer& w = writer();
  std::lock_guard<std::mutex> lk(w.m);
  w.checkpointSeq = w.queuedSeq;
  if (w.syncedSeq >= w.checkpointSeq) return;
  w.urgent = true;
  w.wake.notify_one();
#endif
}

void Files::waitCheckpoint() {
#ifndef __EMSCRIPTEN__
  Writer& w = writer();
  std::unique_lock<std::mutex> lk(w.m);
  if (w.thread.joinable()) {
    w.urgent = true;   // normally long done; if not, no gap to wait out
    w.wake.notify_one();
    w.idle.wait(lk, [&] { return w.syncedSeq >= w.checkpointSeq; });
  }
#endif
}

bool Files::flushWrites() {
  Writer& w = writer();
  std::unique_lock<std::mutex> lk(w.m);
#ifndef __EMSCRIPTEN__
  if (w.thread.joinable()) {
    w.urgent = true;
    w.wake.notify_one();
    w.idle.wait(lk, [&] { return w.pending.empty() && !w.busy && w.unsynced.empty() && !w.syncing; });
  }
#endif
  return w.report(lk);
}

void Files::setWriteListener(std::function<void(const std::string& path)> fn) {
  writeListener() = std::move(fn);
}

bool Files::exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool Files::copyFile(const std::string& from, const std::string& to) {
  auto text = readText(from);
  if (!text) return false;
  return writeTextAtomic(to, *text);
}

std::string Files::defaultDocumentsDir(const std::string& org, const std::string& app) {
  char* p = SDL_GetPrefPath(org.c_str(), app.c_str());
  if (!p) {
    log("files", std::string("no documents directory: ") + SDL_GetError());
    return ".";
  }
  std::string out = p;
  SDL_free(p);
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string Files::findResourceDir(const char* argv0) {
  std::error_code ec;
  std::vector<fs::path> bases;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) bases.push_back(self.parent_path());
  if (argv0 && *argv0) bases.push_back(fs::absolute(fs::path(argv0), ec).parent_path());
  for (const auto& b : bases) {
    for (const fs::path& cand : {b / "res", b / QM_INSTALLED_RES}) {
      if (fs::is_directory(cand, ec)) return fs::weakly_canonical(cand, ec).string();
    }
  }
  const std::string src = QM_SOURCE_RES;
  if (!src.empty() && fs::is_directory(src, ec)) return src;
  return {};   // the caller says so, once, in its own words
}

}  // namespace qm

namespace qm {

std::string Files::checkResources(const std::string& resourceDir,
                                  const std::vector<std::string>& names) {
  // One stat and one byte read per file: this runs at every start-up.
  for (const std::string& n : names) {
    const std::string p = joinPath(resourceDir, n);
    const char* problem = nullptr;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
      problem = errno == ENOENT || errno == ENOTDIR ? "missing asset " : "unreadable asset ";
    } else if (!S_ISREG(st.st_mode)) {
      problem = "asset is not a file: ";
    } else {
      const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      char c;
      if (fd < 0 || ::read(fd, &c, 1) != 1) problem = st.st_size == 0 && fd >= 0 ? "empty asset " : "unreadable asset ";
      if (fd >= 0) ::close(fd);
    }
    if (problem) return std::string(problem) + n + " (in " + resourceDir + ")";
  }
  return {};
}

}  // namespace qm
