// The automation script's parser, the command line and the recorder's
// number format: the pure parts of the app layer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "app/options.h"
#include "app/recorder.h"
#include "app/script.h"

namespace {

using app::Command;
using K = Command::Kind;

// One row of the table below: a script line and the whole command it must parse to. Slots a
// command doesn't use are listed as 0 or an empty string, so a row also proves that the parser
// leaves those fields at their defaults.
struct GoodLine {
  const char* line;
  K kind;
  // Expected cmd.n[0] to cmd.n[4], filled in the order the numbers stand on the line. "drag 1 2 3
  // 4 500" fills all five, while "goto bridge crossFade 750" puts 750 in n0, because words take no
  // slot. An optional touch id is no part of them: "touch moved -5.5 1e2 3" gives -5.5 and 100
  // here and 3 in id.
  double n0, n1, n2, n3, n4;
  int id;
  const char* text;
};

// The set and goto rows check only the name that lands in text; the value and the effect are
// covered by the next test. Blank and comment lines must succeed too, with kind None, rather than
// count as errors.
TEST(ScriptParse, WellFormedLines) {
  const GoodLine cases[] = {
      {"", K::None, 0, 0, 0, 0, 0, 0, ""},
      {"   # just a comment", K::None, 0, 0, 0, 0, 0, 0, ""},
      {"#! s['t'] > 0", K::None, 0, 0, 0, 0, 0, 0, ""},
      {"wait 250", K::Wait, 250, 0, 0, 0, 0, 0, ""},
      {"wait 0.5", K::Wait, 0.5, 0, 0, 0, 0, 0, ""},
      {"\twait\t1000\r", K::Wait, 1000, 0, 0, 0, 0, 0, ""},
      {"frames 12 # trailing comment", K::Frames, 12, 0, 0, 0, 0, 0, ""},
      {"touch began 10 20", K::Touch, 10, 20, 0, 0, 0, 0, ""},
      {"touch moved -5.5 1e2 3", K::Touch, -5.5, 100, 0, 0, 0, 3, ""},
      {"tap 160 +240", K::Tap, 160, 240, 0, 0, 0, 0, ""},
      {"drag 1 2 3 4 500", K::Drag, 1, 2, 3, 4, 500, 0, ""},
      {"drag 1 2 3 4 0 2", K::Drag, 1, 2, 3, 4, 0, 2, ""},
      {"key back up", K::Key, 0, 0, 0, 0, 0, 0, "back"},
      {"set muted true", K::Set, 0, 0, 0, 0, 0, 0, "muted"},
      {"set level 12", K::Set, 0, 0, 0, 0, 0, 0, "level"},
      {"goto picker", K::Goto, 0, 0, 0, 0, 0, 0, "picker"},
      {"goto bridge crossFade 750", K::Goto, 750, 0, 0, 0, 0, 0, "bridge"},
      {"state", K::State, 0, 0, 0, 0, 0, 0, ""},
      {"screenshot out/shot.png", K::Screenshot, 0, 0, 0, 0, 0, 0, "out/shot.png"},
      {"quit", K::Quit, 0, 0, 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh command for each row, so that nothing left by the previous line can pass for a
    // default or hide a field the parser failed to fill.
    Command cmd;
    std::string err;
    // The 7 is an arbitrary line number. It must come back in cmd.line even for blank and comment
    // lines.
    ASSERT_TRUE(app::parseCommand(c.line, 7, cmd, err)) << err;
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.line, 7);
    const double want[5] = {c.n0, c.n1, c.n2, c.n3, c.n4};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(cmd.n[i], want[i]) << "argument " << i;
    EXPECT_EQ(cmd.id, c.id);
    EXPECT_EQ(cmd.text, c.text);
  }
}

// One command is reused throughout, so each check reads only the field that the parse just before
// it has to set.
TEST(ScriptParse, PhasesValuesAndEffects) {
  Command c;
  std::string err;
  ASSERT_TRUE(app::parseCommand("touch cancelled 1 1", 1, c, err));
  EXPECT_EQ(c.touchPhase, qm::TouchPhase::Cancelled);
  ASSERT_TRUE(app::parseCommand("touch ended 1 1", 1, c, err));
  EXPECT_EQ(c.touchPhase, qm::TouchPhase::Ended);
  ASSERT_TRUE(app::parseCommand("key volumeup down", 1, c, err));
  EXPECT_EQ(c.keyPhase, qm::KeyPhase::Down);
  ASSERT_TRUE(app::parseCommand("set total 1500", 1, c, err));
  // nlohmann::json compares numbers by value across its integer and floating types, so this pins
  // 1500 as a number but not which numeric type holds it.
  EXPECT_EQ(c.value, nlohmann::json(1500));
  ASSERT_TRUE(app::parseCommand("set muted false", 1, c, err));
  EXPECT_EQ(c.value, nlohmann::json(false));
  ASSERT_TRUE(app::parseCommand("goto cave slideLeft 1200", 1, c, err));
  EXPECT_EQ(c.effect, qm::Effect::SlideLeft);

  // Scripts spell key names in lower case and the engine in camel case. Only names that differ are
  // translated; "back" comes through unchanged.
  EXPECT_EQ(app::engineKeyName("volumeup"), "volumeUp");
  EXPECT_EQ(app::engineKeyName("volumedown"), "volumeDown");
  EXPECT_EQ(app::engineKeyName("back"), "back");
}

// Each line must be refused with an error that helps the script's writer: a wrong argument count
// quotes the command's usage, a bad argument says what was expected. Command names are
// case-sensitive, and "nan", "inf" and the overflowing 1e999 are refused although they look
// numeric to common parsers.
TEST(ScriptParse, MalformedLinesSayWhatIsWrong) {
  const struct {
    const char* line;
    // A fragment looked for anywhere in the error, so the rest of the wording can change without
    // touching this table.
    const char* mention;
  } cases[] = {
      {"jump 10", "unknown command \"jump\""},
      {"Wait 10", "unknown command"},
      {"wait", "wait MS"},
      {"wait 10 20", "wait MS"},
      {"wait -1", "negative"},
      {"wait ten", "not a number"},
      {"wait nan", "not a number"},
      {"wait inf", "not a number"},
      {"wait 10ms", "not a number"},
      {"frames 1.5", "whole number"},
      {"frames -2", "whole number"},
      {"touch began 10", "touch PHASE X Y [ID]"},
      {"touch pressed 10 20", "touch phase"},
      {"touch began 10 20 -1", "touch id"},
      {"touch began 10 20 1 2", "touch PHASE X Y [ID]"},
      {"tap 10", "tap X Y"},
      {"tap x 10", "not a number"},
      {"drag 1 2 3 4", "drag X1 Y1 X2 Y2 MS [ID]"},
      {"drag 1 2 3 4 -5", "negative"},
      {"key back", "key NAME"},
      {"key back sideways", "down or up"},
      {"set muted", "set KEY VALUE"},
      {"set muted yes", "JSON number or boolean"},
      {"set level \"12\"", "JSON number or boolean"},
      {"set level [1]", "JSON number or boolean"},
      {"set total 1e999", "JSON number or boolean"},
      {"goto", "goto SCENE"},
      {"goto menu crossFade", "goto SCENE [EFFECT MS]"},
      {"goto menu spin 100", "unknown effect"},
      {"goto menu fade -1", "negative"},
      {"state now", "state"},
      {"screenshot", "screenshot FILE"},
      {"quit 0", "quit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Command cmd;
    std::string err;
    EXPECT_FALSE(app::parseCommand(c.line, 3, cmd, err));
    EXPECT_NE(err.find(c.mention), std::string::npos) << "error was: " << err;
  }
}

TEST(ScriptParse, WholeScriptStopsAtFirstBadLine) {
  std::vector<Command> cmds;
  int line = 0;
  std::string err;
  EXPECT_TRUE(app::parseScript({"# header", "", "frames 2", "state"}, cmds, line, err));
  ASSERT_EQ(cmds.size(), 2u);   // comments and blank lines are dropped
  // Line numbers start at 1 and count the dropped lines as well: "frames 2" is the first command
  // kept but stands third in the script.
  EXPECT_EQ(cmds[0].line, 3);
  EXPECT_EQ(cmds[1].line, 4);

  EXPECT_FALSE(app::parseScript({"frames 2", "bogus", "tap 1"}, cmds, line, err));
  EXPECT_EQ(line, 2);
  std::ostringstream os;
  app::reportScriptError(os, line, err);
  EXPECT_EQ(os.str(), "quillmarch: script line 2: unknown command \"bogus\"\n");
}

// Many rows test combinations rather than single options. --headless needs a script, --window
// needs one from a real file and not "-", and --frame-stats is refused for a script that runs
// without --window. An unknown option fails even after --help.
TEST(Options, CommandLines) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* mention;   // in the error, when !ok
  } cases[] = {
      {{}, true, ""},
      {{"--headless", "--script", "s.qms"}, true, ""},
      {{"--script=-"}, true, ""},
      {{"--size", "1080x2160", "--fullscreen"}, true, ""},
      {{"--help", "--bogus"}, false, "unknown option"},
      {{"--version"}, true, ""},
      {{"--version=2"}, false, "takes no value"},
      {{"--headless"}, false, "--script"},
      {{"--size"}, false, "needs a value"},
      {{"--size", "1080"}, false, "WxH"},
      {{"--size", "0x960"}, false, "WxH"},
      {{"--size", "540x960x2"}, false, "WxH"},
      {{"--size", "-540x960"}, false, "WxH"},
      {{"--epoch", "soon"}, false, "--epoch"},
      {{"--epoch", "-5"}, false, "--epoch"},
      {{"--seed", "1.5"}, false, "--seed"},
      {{"--headless=yes", "--script", "-"}, false, "takes no value"},
      {{"--script", "-", "--record", "r.qms"}, false, "--record"},
      {{"--script", "-", "--fullscreen"}, false, "--fullscreen"},
      {{"--data-dir="}, false, "--data-dir"},
      {{"extra"}, false, "unknown option \"extra\""},
      {{"--script", "s.qms", "--window", "--frame-stats", "f.tsv"}, true, ""},
      {{"--frame-stats", "f.tsv"}, true, ""},
      {{"--window"}, false, "--script FILE"},
      {{"--window", "--script", "-"}, false, "--script FILE"},
      {{"--window", "--headless", "--script", "s.qms"}, false, "--headless"},
      {{"--window", "--script", "s.qms", "--record", "r.qms"}, false, "--record"},
      {{"--script", "s.qms", "--frame-stats", "f.tsv"}, false, "headless"},
      {{"--frame-stats="}, false, "--frame-stats"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // Fresh options for each row, so a script named in one row can't satisfy a later row that must
    // fail for lack of one.
    app::AppOptions o;
    std::string err;
    EXPECT_EQ(app::parseOptions(c.args, o, err), c.ok) << err;
    if (!c.ok) {
      EXPECT_NE(err.find(c.mention), std::string::npos) << "error was: " << err;
    }
  }
}

TEST(Options, ValuesLandInRunOptions) {
  app::AppOptions o;
  std::string err;
  // Mixes the "--size=V" and "--size V" spellings. The seed is 2^64 - 1, which would not survive a
  // detour through a signed 64-bit integer or a double.
  ASSERT_TRUE(app::parseOptions({"--script", "-", "--size=1440x1920", "--platform", "android",
                                 "--data-dir", "/tmp/d", "--assets", "/tmp/a", "--epoch", "42",
                                 "--seed", "18446744073709551615"},
                                o, err))
      << err;
  EXPECT_TRUE(o.headless);   // a script runs headless
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.run.pixelW, 1440);
  EXPECT_EQ(o.run.pixelH, 1920);
  EXPECT_EQ(o.run.platform, "android");
  EXPECT_EQ(o.run.dataDir, "/tmp/d");
  EXPECT_EQ(o.run.assetsDir, "/tmp/a");
  EXPECT_EQ(o.run.epoch, 42);
  EXPECT_EQ(o.run.seed, std::numeric_limits<std::uint64_t>::max());

  // The same options object goes in again with headless still true from the first parse, so
  // parsing has to clear it and not merely leave it alone.
  ASSERT_TRUE(app::parseOptions({"--script", "s.qms", "--window", "--frame-stats", "f.tsv"}, o, err)) << err;
  EXPECT_FALSE(o.headless) << "--window plays the script in a window";
  EXPECT_EQ(o.frameStats, "f.tsv");

  const std::string help = app::usage();
  // This list is kept by hand: a new option is checked against the help text only once it is added
  // here.
  for (const char* opt : {"--headless", "--size", "--fullscreen", "--platform", "--data-dir",
                          "--assets", "--epoch", "--seed", "--script", "--record", "--window",
                          "--frame-stats", "--help", "--version"})
    EXPECT_NE(help.find(opt), std::string::npos) << opt << " missing from --help";
  // One line, the program's name and its version, as the manual page's
  // generator reads it.
  ASSERT_TRUE(app::parseOptions({"--version"}, o, err)) << err;
  EXPECT_TRUE(o.version);
  const std::string v = app::versionText();
  // rfind with position 0 can match only at the very start, which makes this a "starts with" test.
  EXPECT_EQ(v.rfind("quillmarch ", 0), 0u) << v;
  // The first newline must be the last character, hence exactly one line. An empty string would
  // also pass, as both sides wrap to npos, so the checks around this one are needed.
  EXPECT_EQ(v.find('\n'), v.size() - 1) << v;
  EXPECT_GT(v.size(), std::string("quillmarch \n").size()) << v;
}

// A recording is replayed by the script parser, so the recorder's number text must give back the
// identical double, not just a close one. 319.99999999999994 is the double right below 320;
// written with too few digits it would come back as a different value.
TEST(Recorder, NumbersReadBackExactly) {
  for (double v : {0.0, 160.0, -12.5, 1.0 / 3.0, 568.8888888888889, 1e-7, 319.99999999999994}) {
    const std::string s = app::Recorder::number(v);
    Command c;
    std::string err;
    // Goes through a real tap command, so the writer and the parser are tested as a pair.
    ASSERT_TRUE(app::parseCommand("tap " + s + " " + s, 1, c, err)) << s << ": " << err;
    EXPECT_EQ(c.n[0], v) << s;
  }
  EXPECT_EQ(app::Recorder::scriptKeyName("volumeUp"), "volumeup");
  // The two name translations must undo each other, or a recorded volume key would reach the
  // engine under another name on replay.
  EXPECT_EQ(app::engineKeyName(app::Recorder::scriptKeyName("volumeDown")), "volumeDown");
}

}  // namespace
