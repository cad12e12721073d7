#include "app/autopilot/demo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/autopilot/autopilot.h"
#include "app/options.h"

namespace app::autopilot {

namespace {

void writeAll(int fd, const std::string& s) {
  const char* p = s.data();
  std::size_t left = s.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::_exit(1);   // the window has gone: nothing more to show
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

DemoFeed::~DemoFeed() {
  if (pid_ > 0) {
    if (!done_) ::kill(pid_, SIGTERM);   // the window closed before the player ended
    finish(true);
  }
  if (fd_ >= 0) ::close(fd_);
}

bool DemoFeed::start(const AppOptions& o, std::string& error) {
  int fd[2];
  if (::pipe(fd) != 0) {
    error = std::string("cannot start the autopilot: ") + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) {
    error = std::string("cannot start the autopilot: ") + std::strerror(errno);
    ::close(fd[0]);
    ::close(fd[1]);
    return false;
  }
  if (pid_ == 0) {
    ::close(fd[0]);
    int rc = 1;
    try {
      RunOptions ro = o.run;
      ro.dataDir.clear();   // a fresh data directory of its own
      Harness h(ro);
      Options po;
      po.first = o.firstLevel;
      po.last = o.lastLevel;
      Pilot p(h, po);
      char line[96];
      p.onInput = [&](const InputEvent& e) {
        std::snprintf(line, sizeof line, "E %llu %d %.17g %.17g\n", static_cast<unsigned long long>(e.step),
                      e.phase, e.x, e.y);
        writeAll(fd[1], line);
      };
      p.onStep = [&](std::uint64_t step) {
        std::snprintf(line, sizeof line, "S %llu\n", static_cast<unsigned long long>(step));
        writeAll(fd[1], line);
      };
      const Report r = p.run();
      printTable(r, std::cout);
      std::cout.flush();
      rc = r.finished ? 0 : 1;
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "quillmarch: %s\n", ex.what());
    }
    writeAll(fd[1], "D\n");
    ::close(fd[1]);
    ::_exit(rc);
  }
  ::close(fd[1]);
  fd_ = fd[0];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

void DemoFeed::poll() {
  if (fd_ < 0) return;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buf_.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {   // the player has ended
      done_ = true;
      ::close(fd_);
      fd_ = -1;
    }
    break;
  }
  std::size_t start = 0;
  for (std::size_t nl; (nl = buf_.find('\n', start)) != std::string::npos; start = nl + 1) {
    const std::string l = buf_.substr(start, nl - start);
    unsigned long long step = 0;
    Touch t{};
    if (l.size() > 2 && l[0] == 'E' &&
        std::sscanf(l.c_str() + 2, "%llu %d %lf %lf", &step, &t.phase, &t.x, &t.y) == 4) {
      t.step = step;
      touches_.push_back(t);
    } else if (l.size() > 2 && l[0] == 'S' && std::sscanf(l.c_str() + 2, "%llu", &step) == 1) {
      reached_ = step;
    } else if (l == "D") {
      done_ = true;
    }
  }
  buf_.erase(0, start);
}

bool DemoFeed::canStep(std::uint64_t stepCount) const { return done_ || reached_ > stepCount; }

void DemoFeed::deliver(qm::Engine& e) {
  while (!touches_.empty() && touches_.front().step <= e.stepCount()) {
    const Touch& t = touches_.front();
    e.input().queueTouch(static_cast<qm::TouchPhase>(t.phase), t.x, t.y, 0);
    touches_.pop_front();
  }
}

int DemoFeed::finish(bool wait) {
  if (pid_ <= 0) return status_;
  int st = 0;
  const pid_t r = ::waitpid(pid_, &st, wait ? 0 : WNOHANG);
  if (r == pid_) {
    pid_ = -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 1;
  }
  return status_;
}

}  // namespace app::autopilot
