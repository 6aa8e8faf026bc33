// Recordings made by the real game binary and played back by it: a scripted level replays with
// the same log and hashes, one changed input is caught at the frame it changes, damaged
// recordings are refused with the file and the line, and a killed session leaves a recording that
// names its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Session.h"
#include "support/GameRun.h"

extern char** environ;

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::RunGame;
using testing_support::TempFolder;
using testing_support::WriteFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

// Into the store room, back into the hall and onto the hall zombie's round: a death at about
// 7.6 s, with the shop opened and a beacon bought on the way.
constexpr const char* kShopAndDeath =
    "0.3 tap ShopButton\n0.4 tap BuyBeaconButton\n0.5 tap CloseShop\n"
    "0.6 swipe right\n0.7 swipe right\n0.8 swipe down\n0.9 swipe down\n1.7 swipe up\n"
    "1.8 swipe up\n2.1 swipe right\n2.4 swipe right\n2.7 swipe right\n3.0 swipe right\n"
    "10.1 tap RestartButton\n10.4 key right\n";

// A level played headless with the script and recorded; the recording's path.
struct Recorded {
  std::filesystem::path file;
  std::string out;
};
Recorded RecordLevel(const TempFolder& dir, const std::string& script, int hashEvery,
                     double seconds) {
  WriteFile(dir.path() / "run.script", script);
  const auto profile = dir.path() / "rec-profile";
  for (const char* pref : {"ssss string Zqqq", "balise int 0"})
    RunGame(std::string("prefs set ") + pref + " --profile " + profile.string(), dir.path());
  Recorded r{dir.path() / "level.rec", ""};
  auto run = RunGame("--headless --scene Lvl1 --lang en --seconds " + std::to_string(seconds) +
                         " --profile " + profile.string() + " --script " +
                         (dir.path() / "run.script").string() + " --record " + r.file.string() +
                         " --hash-every " + std::to_string(hashEvery),
                     dir.path());
  EXPECT_EQ(run.code, 0) << run.err;
  r.out = run.out;
  return r;
}

testing_support::GameRun Replay(const std::filesystem::path& file, const TempFolder& dir) {
  return RunGame("--replay " + file.string(), dir.path());
}

TEST(Replay, AScriptedLevelReplaysWithTheSameLogAndEveryHash) {
  TempFolder dir;
  Recorded rec = RecordLevel(dir, kShopAndDeath, 30, 11);
  const std::string text = ReadFile(rec.file);
  ASSERT_NE(text.find("\ntap BuyBeaconButton\n"), std::string::npos) << text.substr(0, 2000);
  ASSERT_NE(text.find("\nkey down RightArrow\n"), std::string::npos);
  // The store the run started from is in the header, so the replay starts from it too.
  ASSERT_NE(text.find("\nstore string ssss Zqqq\n"), std::string::npos);
  auto lines = Lines(text);
  ASSERT_EQ(lines.back().rfind("end 660 ", 0), 0u) << lines.back();

  auto r = Replay(rec.file, dir);
  ASSERT_EQ(r.code, 0) << r.err;
  // The same log lines word for word (the death, the shop's analytics, the restart), then the
  // final hash, which is the recorded one.
  EXPECT_NE(rec.out.find("Analytics=> Player has bought beacons"), std::string::npos) << rec.out;
  EXPECT_EQ(r.out, rec.out + "state hash " + lines.back().substr(8) + "\n");
  EXPECT_NE(r.err.find("replayed 660 frames as recorded"), std::string::npos) << r.err;
}

// The level proofs read a replay's profile as they would a play's: the same analytics, and the
// store as the played run left it (the bought beacon, the souls paid for it).
TEST(Replay, AReplayIntoAGivenProfileLeavesTheReportsAndTheStoreOfThePlay) {
  TempFolder dir;
  Recorded rec = RecordLevel(dir, kShopAndDeath, 60, 11);
  const auto played = dir.path() / "rec-profile", replayed = dir.path() / "replay-profile";
  auto r = RunGame("--replay " + rec.file.string() + " --profile " + replayed.string(), dir.path());
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string analytics = ReadFile(played / "analytics.jsonl");
  EXPECT_NE(analytics.find("\"BuyBeacons\""), std::string::npos) << analytics;
  EXPECT_EQ(ReadFile(replayed / "analytics.jsonl"), analytics);
  auto get = [&](const char* key, const std::filesystem::path& profile) {
    return RunGame(std::string("prefs get ") + key + " --profile " + profile.string(), dir.path())
        .out;
  };
  EXPECT_EQ(get("balise", played), "1\n");
  for (const char* key : {"balise", "ssss"}) EXPECT_EQ(get(key, replayed), get(key, played)) << key;
}

TEST(Replay, OneChangedTouchStopsTheReplayAtTheFirstFrameThatDiffers) {
  TempFolder dir;
  // The second swipe's finger goes down where it will come up: the swipe runs the other way.
  struct Case {
    int hashEvery;
    bool exact;  // hashed every frame: the frame of the change itself is named
  } cases[] = {{1, true}, {60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hashEvery);
    Recorded rec =
        RecordLevel(dir, "0.5 swipe right\n0.8 swipe right\n1.1 swipe down\n", c.hashEvery, 2);
    auto lines = Lines(ReadFile(rec.file));
    int downs = 0, frameOfChange = 1;  // a line belongs to the frame of the next "f" line
    size_t changed = 0, up = 0;
    for (size_t i = 0; i < lines.size() && !up; ++i) {
      if (!changed && (lines[i] == "f" || lines[i].rfind("f ", 0) == 0)) ++frameOfChange;
      if (lines[i].rfind("touch down ", 0) == 0 && ++downs == 2) changed = i;
      if (changed && lines[i].rfind("touch up ", 0) == 0) up = i;
    }
    ASSERT_TRUE(changed && up);
    lines[changed] = "touch down" + lines[up].substr(std::string("touch up").size());
    const auto edited = dir.path() / "edited.rec";
    WriteFile(edited, Joined(lines));

    auto r = Replay(edited, dir);
    EXPECT_EQ(r.code, 3) << r.err;
    const int named = c.exact ? frameOfChange : (frameOfChange + 59) / 60 * 60;
    EXPECT_NE(r.err.find(edited.string() + ": line "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("differs from the recording at frame " + std::to_string(named) + " "),
              std::string::npos)
        << r.err << "\nchanged line " << changed + 1;
    EXPECT_EQ(Replay(rec.file, dir).code, 0);  // the untouched recording still replays
  }
}

TEST(Replay, AChangedStartIsCaughtBeforeTheFirstFrame) {
  TempFolder dir;
  Recorded rec = RecordLevel(dir, "0.5 key right\n", 60, 1);
  auto lines = Lines(ReadFile(rec.file));
  auto souls = std::find(lines.begin(), lines.end(), "store string ssss Zqqq");
  ASSERT_NE(souls, lines.end());
  *souls = "store string ssss Zqqr";  // another balance
  const auto edited = dir.path() / "edited.rec";
  WriteFile(edited, Joined(lines));
  auto r = Replay(edited, dir);
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("differs from the recording at frame 0 "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("still matched"), std::string::npos) << r.err;
}

TEST(Replay, DamagedRecordingsStopWithTheFileTheLineAndTheReason) {
  TempFolder dir;
  Recorded rec = RecordLevel(dir, "0.5 key right\n", 60, 1);
  auto lines = Lines(ReadFile(rec.file));
  auto bodyStart = std::find(lines.begin(), lines.end(), "frames") - lines.begin() + 1;
  auto edit = [&](auto change) {
    auto copy = lines;
    change(copy);
    return Joined(copy);
  };
  struct Case {
    const char* what;
    std::string text;
    std::string reason;
  } cases[] = {
      {"a scene that is gone", edit([](auto& l) { l[1] = "scene LvlGone"; }),
       "line 2: the recording starts in the scene \"LvlGone\", which the scene list no longer has"},
      {"a key this game does not know",
       edit([&](auto& l) { l.insert(l.begin() + bodyStart, "key down Hyperspace"); }),
       "line " + std::to_string(bodyStart + 1) + ": unknown key \"Hyperspace\""},
      {"an event this version does not have",
       edit([&](auto& l) { l.insert(l.begin() + bodyStart + 3, "shake 3"); }),
       "line " + std::to_string(bodyStart + 4) + ": unknown event \"shake\""},
      {"a later version", edit([](auto& l) { l[0] = "noctel-recording 9"; }), "line 1: version 9"},
      {"cut off half way", Joined({lines.begin(), lines.begin() + lines.size() / 2}),
       "line " + std::to_string(lines.size() / 2) + ": cut off after frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dir.path() / "bad.rec";
    WriteFile(file, c.text);
    auto r = Replay(file, dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("noctel: " + file.string() + ": " + c.reason), std::string::npos) << r.err;
  }
  auto folder = Replay(dir.path(), dir);
  EXPECT_EQ(folder.code, 2);
  EXPECT_NE(folder.err.find("cannot read the recording " + dir.path().string()), std::string::npos);
}

TEST(Replay, AKilledSessionSaysWhereItsRecordingIsAndTheRecordingNamesItsEnd) {
  TempFolder dir;
  const auto file = dir.path() / "killed.rec", err = dir.path() / "err.txt";
  std::vector<std::string> args = {
      NOCTEL_BINARY, "--headless", "--scene",   "Lvl1",
      "--seconds",   "3600",       "--profile", (dir.path() / "p").string(),
      "--record",    file.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // Some frames in, the game is made to fail as a fault would.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadFile(file).find("\nh 120 ") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGSEGV);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(ReadFile(err).find("noctel: the game failed; this session's recording is in " +
                               file.string()),
            std::string::npos)
      << ReadFile(err);
  const std::string text = ReadFile(file);
  ASSERT_GE(text.size(), 6u);
  EXPECT_EQ(text.substr(text.size() - 6), "crash\n");
  // Its replay plays every frame written down, and says that this time nothing failed.
  auto r = Replay(file, dir);
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("the recorded session crashed after frame"), std::string::npos) << r.err;
}

TEST(Replay, TheWindowKeepsTheLastFewSessionRecordings) {
  TempFolder dir;
  const auto kept = dir.path() / "recordings";
  for (const char* old : {"session-20260101-000000.rec", "session-20260102-000000.rec",
                          "session-20260103-000000.rec", "session-20260104-000000.rec",
                          "session-20260105-000000.rec", "session-20260106-000000.rec"})
    WriteFile(kept / old, "x");
  WriteFile(kept / "mine.rec", "a recording the player keeps by another name");
  auto next = NewSessionFile(dir.path(), 5);
  EXPECT_EQ(next.parent_path(), kept);
  EXPECT_FALSE(std::filesystem::exists(next));
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(kept)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  // Four old ones and the new one make five; the oldest went, the player's own stays.
  EXPECT_EQ(left, (std::vector<std::string>{
                      "mine.rec", "session-20260103-000000.rec", "session-20260104-000000.rec",
                      "session-20260105-000000.rec", "session-20260106-000000.rec"}));
}

}  // namespace
}  // namespace noctel
