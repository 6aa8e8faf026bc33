// The headless runner as tools drive it: the script, the dump, and runs that repeat exactly.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/SceneFile.h"
#include "support/GameRun.h"

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

using RunResult = testing_support::GameRun;
RunResult RunNoctel(const std::string& args, const std::filesystem::path& dir) { return testing_support::RunGame(args, dir); }

TEST(HeadlessRun, SameRunTwiceGivesIdenticalOutputAndDump) {
  TempFolder a, b;
  const std::string script = "0.5 pause\n0.6 resume\n1.5 dump DUMP\n";
  std::string out[2], dump[2];
  TempFolder* dirs[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    auto dir = dirs[i]->path();
    std::string s = script;
    s.replace(s.find("DUMP"), 4, (dir / "state.json").string());
    WriteFile(dir / "run.script", s);
    auto r = RunNoctel("--headless --seconds 2 --seed 5 --now \"2026-03-01 10:00:00\" --profile " + (dir / "p").string() +
                     " --script " + (dir / "run.script").string(),
                 dir);
    ASSERT_EQ(r.code, 0) << r.err;
    out[i] = r.out;
    dump[i] = ReadFile(dir / "state.json");
  }
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(dump[0], dump[1]);
  Json d = Json::parse(dump[0]);
  EXPECT_EQ(d["frame"], 90);
  EXPECT_FALSE(d["objects"].empty());
  for (const char* key : {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "parent", "components"})
    EXPECT_TRUE(d["objects"][0].contains(key)) << key;
}

TEST(HeadlessRun, BadScriptLinesAndMissingPiecesAreSaidClearly) {
  TempFolder dir;
  WriteFile(dir.path() / "bad.script", "# a comment\n1 swipe left\n2 swipe sideways\n");
  auto bad = RunNoctel("--headless --seconds 1 --profile " + (dir.path() / "p").string() + " --script " +
                     (dir.path() / "bad.script").string(),
                 dir.path());
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("line 3: swipe takes left, right, up or down"), std::string::npos) << bad.err;

  auto unknown = RunNoctel("--headless --scene Nowhere --profile " + (dir.path() / "p").string(), dir.path());
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.err.find("no scene named \"Nowhere\""), std::string::npos) << unknown.err;

  auto option = RunNoctel("--headless --dt 0", dir.path());
  EXPECT_EQ(option.code, 2);
  EXPECT_NE(option.err.find("--dt"), std::string::npos) << option.err;
}

TEST(HeadlessRun, QuitEndsTheRunAtItsTime) {
  TempFolder dir;
  WriteFile(dir.path() / "q.script", "0.5 quit\n0.25 dump " + (dir.path() / "d.json").string() + "\n");
  auto r = RunNoctel("--headless --profile " + (dir.path() / "p").string() + " --script " + (dir.path() / "q.script").string(),
               dir.path());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Json::parse(ReadFile(dir.path() / "d.json"))["frame"], 15) << "actions run in time order";
}

TEST(ToolsCommand, GridPrintsTheGeneratedCells) {
  TempFolder dir;
  WriteFile(dir.path() / "level.json", R"({"objects": [{"components": [{"type": "LvlEditor",
      "fields": {"startGridOnX": 0, "startGridOnY": 0, "nodeSize": 1, "xNumbNode": 2, "yNumbNode": 2}}]}]})");
  auto r = RunNoctel("tools grid " + (dir.path() / "level.json").string(), dir.path());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Generate\n{\"gridId\":1,\"gridPos\":[0.0,1.0]}\n{\"gridId\":2,\"gridPos\":[1.0,1.0]}\n");
  EXPECT_EQ(RunNoctel("tools grid", dir.path()).code, 2);
}

}  // namespace
}  // namespace noctel
