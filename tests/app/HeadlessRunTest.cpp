// The headless runner as tools drive it: the script, the dump, and runs that repeat exactly.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/SceneFile.h"
#include "support/GameRun.h"

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

using RunResult = testing_support::GameRun;
// The result carries the exit code, output and error text that the tests check; `env` is for a run
// that needs its own environment, such as another assets folder.
RunResult RunNoctel(const std::string& args, const std::filesystem::path& dir,
                    const std::string& env = "") {
  return testing_support::RunGame(args, dir, env);
}

// The seed and the clock are fixed and each run has a new profile, so the two differ only in their
// folders. The comparison therefore also fails if a folder's path gets into the output or the
// dump.
TEST(HeadlessRun, SameRunTwiceGivesIdenticalOutputAndDump) {
  TempFolder a, b;
  const std::string script = "0.5 pause\n0.6 resume\n1.5 dump DUMP\n";
  std::string out[2], dump[2];
  TempFolder* dirs[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    auto dir = dirs[i]->path();
    std::string s = script;
    // The search is case-sensitive, so it skips the command "dump" and replaces only the
    // placeholder after it.
    s.replace(s.find("DUMP"), 4, (dir / "state.json").string());
    WriteFile(dir / "run.script", s);
    auto r = RunNoctel("--headless --seconds 2 --seed 5 --now \"2026-03-01 10:00:00\" --profile " +
                           (dir / "p").string() + " --script " + (dir / "run.script").string(),
                       dir);
    ASSERT_EQ(r.code, 0) << r.err;
    out[i] = r.out;
    dump[i] = ReadFile(dir / "state.json");
  }
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(dump[0], dump[1]);
  Json d = Json::parse(dump[0]);
  // A dump at 1.5 seconds falls on frame 90, which is 60 frames a second; the pause from 0.5 to
  // 0.6 does not hold the count back.
  EXPECT_EQ(d["frame"], 90);
  EXPECT_FALSE(d["objects"].empty());
  // Tools read these keys, so renaming one breaks them. Only the first object is looked at.
  for (const char* key : {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                          "parent", "components"})
    EXPECT_TRUE(d["objects"][0].contains(key)) << key;
}

TEST(HeadlessRun, BadScriptLinesAndMissingPiecesAreSaidClearly) {
  TempFolder dir;
  WriteFile(dir.path() / "bad.script", "# a comment\n1 swipe left\n2 swipe sideways\n");
  auto bad = RunNoctel("--headless --seconds 1 --profile " + (dir.path() / "p").string() +
                           " --script " + (dir.path() / "bad.script").string(),
                       dir.path());
  // Code 2 stands for a script or option that cannot be understood, code 1 below for a scene that
  // cannot be found.
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("line 3: swipe takes left, right, up or down"), std::string::npos)
      << bad.err;

  auto unknown =
      RunNoctel("--headless --scene Nowhere --profile " + (dir.path() / "p").string(), dir.path());
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.err.find("no scene named \"Nowhere\""), std::string::npos) << unknown.err;

  auto option = RunNoctel("--headless --dt 0", dir.path());
  EXPECT_EQ(option.code, 2);
  EXPECT_NE(option.err.find("--dt"), std::string::npos) << option.err;
}

// Inputs a run used to take without a word, or hang on.
TEST(HeadlessRun, InputsThatCannotWorkAreRefused) {
  TempFolder dir;
  const auto p = dir.path();
  // Common number parsers accept "nan", and a time that is not a number compares false with every
  // other, so such an action might never come due. A valid first line shows that the message gives
  // the right line number.
  WriteFile(p / "nan.script", "1 dump " + (p / "a.json").string() + "\nnan quit\n");
  // On Linux this device can be opened, but writes to it fail as on a full disk, so the error
  // appears only once data is written.
  WriteFile(p / "full.script", "0.1 dump /dev/full\n");
  std::filesystem::create_directory(p / "folder");
  const std::string profile = " --profile " + (p / "prof").string();
  struct Case {
    const char* what;
    std::string args;
    int code;
    const char* expect;
  };
  // The first three cases are refused with code 2. The failed dump comes up during play: it is
  // reported with its script line, but the run still ends with 0.
  const Case cases[] = {
      {"a time that is not a number",
       "--headless" + profile + " --script " + (p / "nan.script").string(), 2,
       "line 2: expected a time in seconds first, got \"nan\""},
      {"a script that is a folder", "--headless" + profile + " --script " + (p / "folder").string(),
       2, "cannot read the script"},
      {"an empty profile", "--headless --profile \"\"", 2, "--profile takes a folder"},
      {"a dump that cannot be written",
       "--headless --seconds 0.5" + profile + " --script " + (p / "full.script").string(), 0,
       "script line 1: cannot write /dev/full"},
  };
  for (const Case& c : cases) {
    auto r = RunNoctel(c.args, p);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << c.what << ": " << r.err;
  }
}

// A stored text that is not UTF-8 reaches the dump through the loader's field; it is replaced.
TEST(HeadlessRun, ADumpOfTextThatIsNotUtf8IsWrittenReplaced) {
  TempFolder dir;
  const auto p = dir.path();
  const std::string profile = " --profile " + (p / "prof").string();
  // The shell's printf turns \377 into the single byte 0xFF, which can never occur in UTF-8.
  ASSERT_EQ(RunNoctel("prefs set level string \"$(printf 'Lvl\\377')\"" + profile, p).code, 0);
  WriteFile(p / "d.script", "0.2 dump " + (p / "d.json").string() + "\n");
  auto r = RunNoctel("--headless --scene Loader --seconds 0.5" + profile + " --script " +
                         (p / "d.script").string(),
                     p);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string dump = ReadFile(p / "d.json");
  ASSERT_FALSE(dump.empty());
  // These three bytes are U+FFFD, the replacement character, in UTF-8; the valid "Lvl" before it
  // must survive.
  EXPECT_NE(dump.find("Lvl\xEF\xBF\xBD"), std::string::npos);
  EXPECT_NO_THROW(EXPECT_TRUE(Json::parse(dump).is_object()));
}

// Known keys stored as the other kind: a returning player stays one, and nothing is overwritten.
TEST(HeadlessRun, StoredValuesOfTheWrongKindAreLoggedAndKept) {
  TempFolder dir;
  const auto p = dir.path();
  const std::string profile = " --profile " + (p / "prof").string();
  // Each key is stored as a text, even where the text looks like a number, as "3" does.
  for (const char* set : {"newPlayer string 3", "playerId string ADA", "balise string 3"})
    ASSERT_EQ(RunNoctel(std::string("prefs set ") + set + profile, p).code, 0) << set;
  auto r = RunNoctel("--headless --scene Loader --seconds 1" + profile, p);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("store key \"newPlayer\" holds a text, not a whole number"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("\"newPlayer\" holds a text the game cannot read; it is not overwritten"),
            std::string::npos)
      << r.out;
  // Read back after the run. The quotes in the expected output matter: they show that "3" is still
  // a text and was not turned into the number 3.
  for (const char* key : {"newPlayer", "playerId", "balise"}) {
    auto got = RunNoctel(std::string("prefs get ") + key + profile, p);
    EXPECT_EQ(got.code, 0) << key;
    EXPECT_EQ(got.out, std::string(key) == "playerId" ? "\"ADA\"\n" : "\"3\"\n") << key;
  }
}

// A store another program holds locked: the run goes on without saving, and says so.
TEST(HeadlessRun, AStoreThatCannotBeUsedPlaysWithoutSaving) {
  TempFolder dir;
  const auto p = dir.path();
  // SQLite creates a missing database file but not its folder.
  std::filesystem::create_directories(p / "prof");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((p / "prof" / "prefs.sqlite").c_str(), &other), SQLITE_OK);
  // The transaction is left open on purpose: its exclusive lock keeps the game out of the store
  // for the whole run.
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE t (x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  auto r = RunNoctel("--headless --seconds 0.5 --profile " + (p / "prof").string(), p);
  // Closed only after the run, since closing rolls the transaction back and frees the lock.
  sqlite3_close(other);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("playing without saving"), std::string::npos) << r.err;
  // A locked store is intact, so the message must not call it damaged.
  EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
}

// A refused start scene: each problem once, each line with the prefix.
TEST(HeadlessRun, ARefusedStartSceneSaysEachProblemOnce) {
  TempFolder dir;
  const auto p = dir.path();
  // Bad is the only scene in the project, so the run starts there without --scene. Its two objects
  // have one unknown key each, which shows that loading does not stop at the first problem.
  WriteFile(p / "assets" / "project.json",
            R"({"scenes": [{"name": "Bad", "file": "scenes/Bad.json"}], "layers": ["Default"]})");
  WriteFile(p / "assets" / "scenes" / "Bad.json", R"({"objects": [{"colour": 1}, {"shade": 2}]})");
  auto r = RunNoctel("--headless --profile " + (p / "prof").string(), p,
                     "NOCTEL_ASSETS=" + (p / "assets").string());
  EXPECT_EQ(r.code, 1);
  for (const char* problem : {"scenes/Bad.json: objects[0].colour: unknown key\n",
                              "scenes/Bad.json: objects[1].shade: unknown key\n"}) {
    const std::string line = std::string("noctel: ") + problem;
    const size_t at = r.err.find(line);
    EXPECT_NE(at, std::string::npos) << r.err;
    // The second search begins after the first match and leaves out the prefix, so a repeat in
    // other surroundings is found too.
    EXPECT_EQ(r.err.find(problem, at + line.size()), std::string::npos) << "said twice:\n" << r.err;
  }
  // Goes through the whole error text, so a message outside the two expected ones needs the prefix
  // as well.
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.starts_with("noctel: ")) << line;
}

TEST(HeadlessRun, QuitEndsTheRunAtItsTime) {
  TempFolder dir;
  // The quit stands first in the file but is due later. In file order the run would end before the
  // dump; in time order the dump comes at 0.25 seconds, frame 15 at 60 frames a second. There is
  // no --seconds, so the quit has to end the run.
  WriteFile(dir.path() / "q.script",
            "0.5 quit\n0.25 dump " + (dir.path() / "d.json").string() + "\n");
  auto r = RunNoctel("--headless --profile " + (dir.path() / "p").string() + " --script " +
                         (dir.path() / "q.script").string(),
                     dir.path());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Json::parse(ReadFile(dir.path() / "d.json"))["frame"], 15)
      << "actions run in time order";
}

TEST(ToolsCommand, GridPrintsTheGeneratedCells) {
  TempFolder dir;
  // Two nodes each way with a node size of 1 print two cells, numbered from 1, at x 0 and 1 and
  // both at y 1.
  WriteFile(dir.path() / "level.json", R"({"objects": [{"components": [{"type": "LvlEditor",
      "fields": {"startGridOnX": 0, "startGridOnY": 0, "nodeSize": 1, "xNumbNode": 2, "yNumbNode": 2}}]}]})");
  auto r = RunNoctel("tools grid " + (dir.path() / "level.json").string(), dir.path());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "Generate\n{\"gridId\":1,\"gridPos\":[0.0,1.0]}\n{\"gridId\":2,\"gridPos\":[1.0,1.0]}\n");
  // A missing level path gives 2, the same code as a bad option.
  EXPECT_EQ(RunNoctel("tools grid", dir.path()).code, 2);
}

}  // namespace
}  // namespace noctel
