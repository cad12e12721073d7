#include "app/script.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "app/harness.h"
#include "app/options.h"

namespace app {

namespace {

std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

bool parseNumber(std::string_view w, double& out) {
  if (w.empty()) return false;
  const char* b = w.data();
  const char* e = b + w.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool parseCount(std::string_view w, int& out) {
  const char* b = w.data();
  const char* e = b + w.size();
  auto r = std::from_chars(b, e, out);
  return !w.empty() && r.ec == std::errc() && r.ptr == e && out >= 0;
}

struct Spec {
  const char* name;
  Command::Kind kind;
  int minArgs, maxArgs;
  const char* usage;
};

constexpr Spec kSpecs[] = {
    {"wait", Command::Kind::Wait, 1, 1, "wait MS"},
    {"frames", Command::Kind::Frames, 1, 1, "frames N"},
    {"touch", Command::Kind::Touch, 3, 4, "touch PHASE X Y [ID]"},
    {"tap", Command::Kind::Tap, 2, 2, "tap X Y"},
    {"drag", Command::Kind::Drag, 5, 6, "drag X1 Y1 X2 Y2 MS [ID]"},
    {"key", Command::Kind::Key, 2, 2, "key NAME down|up"},
    {"set", Command::Kind::Set, 2, 2, "set KEY VALUE"},
    {"goto", Command::Kind::Goto, 1, 3, "goto SCENE [EFFECT MS]"},
    {"state", Command::Kind::State, 0, 0, "state"},
    {"screenshot", Command::Kind::Screenshot, 1, 1, "screenshot FILE"},
    {"quit", Command::Kind::Quit, 0, 0, "quit"},
};

}  // namespace

std::string engineKeyName(const std::string& s) {
  if (s == "volumeup") return "volumeUp";
  if (s == "volumedown") return "volumeDown";
  return s;
}

bool parseCommand(std::string_view line, int lineNo, Command& out, std::string& error) {
  out = Command{};
  out.line = lineNo;
  if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  auto w = splitWords(line);
  if (w.empty()) return true;   // blank or comment

  const Spec* spec = nullptr;
  for (const auto& s : kSpecs)
    if (w[0] == s.name) spec = &s;
  if (!spec) {
    error = "unknown command " + shown(w[0]);
    return false;
  }
  const int nargs = static_cast<int>(w.size()) - 1;
  if (nargs < spec->minArgs || nargs > spec->maxArgs) {
    error = std::string("expected: ") + spec->usage;
    return false;
  }
  auto number = [&](std::size_t i, int slot, bool nonNegative) {
    if (!parseNumber(w[i], out.n[slot])) {
      error = "not a number: " + shown(w[i]) + " (" + spec->usage + ")";
      return false;
    }
    if (nonNegative && out.n[slot] < 0) {
      error = "must not be negative: " + shown(w[i]) + " (" + spec->usage + ")";
      return false;
    }
    return true;
  };
  auto touchId = [&](std::size_t i) {
    if (!parseCount(w[i], out.id)) {
      error = "touch id must be a whole number >= 0: " + shown(w[i]);
      return false;
    }
    return true;
  };

  out.kind = spec->kind;
  switch (spec->kind) {
    case Command::Kind::Wait:
      return number(1, 0, true);
    case Command::Kind::Frames: {
      int n = 0;
      if (!parseCount(w[1], n)) {
        error = "frames needs a whole number >= 0: " + shown(w[1]);
        return false;
      }
      out.n[0] = n;
      return true;
    }
    case Command::Kind::Touch:
      if (!qm::parseTouchPhase(std::string(w[1]), out.touchPhase)) {
        error = "touch phase must be began, moved, ended or cancelled: " + shown(w[1]);
        return false;
      }
      return number(2, 0, false) && number(3, 1, false) && (nargs < 4 || touchId(4));
    case Command::Kind::Tap:
      return number(1, 0, false) && number(2, 1, false);
    case Command::Kind::Drag:
      return number(1, 0, false) && number(2, 1, false) && number(3, 2, false) &&
             number(4, 3, false) && number(5, 4, true) && (nargs < 6 || touchId(6));
    case Command::Kind::Key:
      out.text = std::string(w[1]);
      if (w[2] == "down") {
        out.keyPhase = qm::KeyPhase::Down;
      } else if (w[2] == "up") {
        out.keyPhase = qm::KeyPhase::Up;
      } else {
        error = "key phase must be down or up: " + shown(w[2]);
        return false;
      }
      return true;
    case Command::Kind::Set: {
      out.text = std::string(w[1]);
      out.value = nlohmann::json::parse(w[2].begin(), w[2].end(), nullptr, false);
      const bool finite = !out.value.is_number_float() || std::isfinite(out.value.get<double>());
      if (!(out.value.is_number() || out.value.is_boolean()) || !finite) {
        error = "set needs a JSON number or boolean: " + shown(w[2]);
        return false;
      }
      return true;
    }
    case Command::Kind::Goto:
      out.text = std::string(w[1]);
      if (nargs == 2) {
        error = std::string("expected: ") + spec->usage;
        return false;
      }
      if (nargs == 3) {
        if (!qm::parseEffect(std::string(w[2]), out.effect)) {
          error = "unknown effect " + shown(w[2]) +
                  " (none, crossFade, fade, slideLeft, slideRight, slideDown, slideUp)";
          return false;
        }
        return number(3, 0, true);
      }
      return true;
    case Command::Kind::Screenshot:
      out.text = std::string(w[1]);
      return true;
    default:
      return true;
  }
}

void reportScriptError(std::ostream& err, int line, const std::string& message) {
  err << "quillmarch: script line " << line << ": " << message << std::endl;
}

ScriptRunner::ScriptRunner(Harness& h, std::ostream& out, std::ostream& err)
    : h_(h), out_(out), err_(err) {}

bool ScriptRunner::run(const Command& c) {
  using K = Command::Kind;
  switch (c.kind) {
    case K::None:
      break;
    case K::Wait:
      h_.wait(c.n[0]);
      break;
    case K::Frames:
      h_.frames(static_cast<int>(c.n[0]));
      break;
    case K::Touch:
      h_.touch(c.touchPhase, c.n[0], c.n[1], c.id);
      break;
    case K::Tap:
      h_.tap(c.n[0], c.n[1]);
      break;
    case K::Drag:
      h_.drag(c.n[0], c.n[1], c.n[2], c.n[3], c.n[4], c.id);
      break;
    case K::Key:
      h_.key(engineKeyName(c.text), c.keyPhase);
      break;
    case K::Set:
      if (!h_.gameStarted()) {
        reportScriptError(err_, c.line, "set: the game has no settings store");
        return false;
      }
      h_.set(c.text, c.value);
      break;
    case K::Goto:
      if (!h_.engine().scenes().hasScene(c.text)) {
        reportScriptError(err_, c.line, "goto: no scene called " + shown(c.text));
        return false;
      }
      // The current scene is built afresh, as a player asking for it
      // expects (the game's own changes to the current scene do nothing).
      h_.engine().scenes().gotoOrRebuild(c.text, c.effect, c.n[0]);
      break;
    case K::State:
      out_ << h_.stateText() << '\n';
      out_.flush();
      break;
    case K::Screenshot:
      if (std::string why; !h_.screenshot(c.text, &why)) {
        reportScriptError(err_, c.line, "screenshot: could not write " + shown(c.text) + ": " + why);
        return false;
      }
      break;
    case K::Quit:
      finished_ = true;
      break;
  }
  if (h_.closeRequested()) finished_ = true;
  return true;
}

bool parseScript(const std::vector<std::string>& lines, std::vector<Command>& out, int& errLine,
                 std::string& error) {
  out.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Command c;
    if (!parseCommand(lines[i], static_cast<int>(i + 1), c, error)) {
      errLine = static_cast<int>(i + 1);
      return false;
    }
    if (c.kind != Command::Kind::None) out.push_back(std::move(c));
  }
  return true;
}

int runScriptLines(Harness& h, const std::vector<std::string>& lines, std::ostream& out,
                   std::ostream& err) {
  std::vector<Command> cmds;
  int errLine = 0;
  std::string error;
  if (!parseScript(lines, cmds, errLine, error)) {
    reportScriptError(err, errLine, error);
    return 2;
  }
  ScriptRunner r(h, out, err);
  for (const auto& c : cmds) {
    if (!r.run(c)) return 2;
    if (r.finished()) break;
  }
  return 0;
}

int runScriptStream(Harness& h, std::istream& in, std::ostream& out, std::ostream& err) {
  ScriptRunner r(h, out, err);
  std::string line;
  int lineNo = 0;
  while (!r.finished() && std::getline(in, line)) {
    ++lineNo;
    Command c;
    std::string error;
    if (!parseCommand(line, lineNo, c, error)) {
      reportScriptError(err, lineNo, error);
      return 2;
    }
    if (!r.run(c)) return 2;
  }
  return 0;
}

}  // namespace app
