/*
 * Exercises the PlayerPrefs key-value store against a real SQLite file in a temporary folder:
 * reads and writes, failed opens, recovery from damaged pages, an in-memory mode and a writer
 * killed mid-run. The store is reached through static calls, so whether it is open, and on which
 * folder, is state shared by the whole process. The fixture opens it before each of its tests and
 * closes it afterwards, while the plain tests manage that themselves. Persistence is checked by
 * closing the store and opening the same folder again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PlayerPrefs.h"
#include "support/TempFolder.h"

namespace noctel {
namespace {

using Kind = PlayerPrefs::Kind;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

// A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can take an open
// store for granted. TearDown still runs then, so Close also follows a failed Open.
class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path())) << PlayerPrefs::LastError(); }
  void TearDown() override { PlayerPrefs::Close(); }

  // Closes and opens the same folder, so later checks see what was kept across a close.
  // ASSERT_TRUE returns from this function only: a failed reopen marks the test as failed, but the
  // caller carries on.
  void Reopen() {
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path())) << PlayerPrefs::LastError();
  }

  // As a member it is destroyed after TearDown has run, so the store is closed before its folder
  // object goes away.
  TempFolder dir;
};

TEST_F(PlayerPrefsTest, MissingKeysReadTheDefaults) {
  // Open alone creates the file, before any key has been written.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "prefs.sqlite"));
  EXPECT_EQ(PlayerPrefs::GetInt("balise"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("balise", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetString("level"), "");
  EXPECT_EQ(PlayerPrefs::GetString("level", "x"), "x");
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
  EXPECT_TRUE(PlayerPrefs::All().empty());
}

TEST_F(PlayerPrefsTest, SetReplacesValueAndKind) {
  PlayerPrefs::SetInt("balise", 3);
  PlayerPrefs::SetString("level", "lvl1");
  EXPECT_EQ(PlayerPrefs::GetInt("balise"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("level"), "lvl1");
  // The other kind reads the default, as on the engine we mirror.
  EXPECT_EQ(PlayerPrefs::GetString("balise"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);

  // Setting a key with the other kind replaces its entry instead of adding a second one: balise is
  // now a string, the earlier 3 is gone, and GetInt falls back to 0.
  PlayerPrefs::SetString("balise", "three");
  EXPECT_EQ(PlayerPrefs::GetInt("balise"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("balise"), "three");
  PlayerPrefs::SetInt("level", INT32_MIN);
  EXPECT_EQ(PlayerPrefs::GetString("level", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("level"), INT32_MIN);
  PlayerPrefs::SetInt("level", INT32_MAX);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), INT32_MAX);

  // An empty string is a value, not an absence.
  PlayerPrefs::SetString("authMethod", "");
  EXPECT_TRUE(PlayerPrefs::HasKey("authMethod"));
  EXPECT_EQ(PlayerPrefs::GetString("authMethod", "x"), "");
}

TEST_F(PlayerPrefsTest, DeleteOneAndDeleteAll) {
  PlayerPrefs::SetString("level", "lvl2");
  PlayerPrefs::SetInt("deathCount", 4);
  PlayerPrefs::SetInt("newPlayer", 2);
  PlayerPrefs::DeleteKey("level");
  // Deleting a key that was never set must do nothing, and the two remaining entries below show
  // that it didn't.
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
  EXPECT_EQ(PlayerPrefs::GetString("level"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("deathCount"), 4);
  // An Entry has a field for each kind, and the one its kind doesn't use holds 0 or an empty
  // string. Whole entries are compared, so that rule is checked too, as is the key order.
  const std::vector<PlayerPrefs::Entry> want = {{"deathCount", Kind::Int, 4, ""},
                                                {"newPlayer", Kind::Int, 2, ""}};
  EXPECT_EQ(PlayerPrefs::All(), want);

  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(PlayerPrefs::All().empty());
  // Reopening shows that the deletion itself was stored, not just applied to the open store.
  Reopen();
  EXPECT_TRUE(PlayerPrefs::All().empty());
}

TEST_F(PlayerPrefsTest, AwkwardKeysAndValuesSurviveAReopen) {
  // Listed in the byte order that All returns: the empty key, then the quote (0x27), k, n and s,
  // then the UTF-8 keys, whose first bytes are 0xD0 and 0xEC. A new entry must go in its sorted
  // place or the comparison of the whole vector fails. The explicit lengths 10 and 3 keep the
  // bytes after the embedded zero, which a conversion from a plain literal would cut off.
  const std::vector<PlayerPrefs::Entry> entries = {
      {"", Kind::String, 0, "empty key"},
      {"'; DROP TABLE prefs; --", Kind::String, 0, "it's \"quoted\"\\"},
      {"key with\nnewline", Kind::Int, -42, ""},
      {std::string("nul\0inside", 10), Kind::String, 0, std::string("a\0b", 3)},
      {"ssss", Kind::String, 0, "8305"},
      {"ключ", Kind::String, 0, "Люди ждут спасения"},
      {"열쇠", Kind::String, 0, "어둠 속에서 죽지 마 🦇"},
  };
  for (const auto& e : entries) {
    if (e.kind == Kind::Int) {
      PlayerPrefs::SetInt(e.key, e.intValue);
    } else {
      PlayerPrefs::SetString(e.key, e.stringValue);
    }
  }
  Reopen();
  EXPECT_EQ(PlayerPrefs::All(), entries);  // also sorted by key bytes
  EXPECT_EQ(PlayerPrefs::GetString("ключ"), "Люди ждут спасения");
  EXPECT_EQ(PlayerPrefs::GetInt("key with\nnewline"), -42);
}

TEST(PlayerPrefsClosed, ReadsDefaultsAndWarnsOnceAboutLostWrites) {
  // Makes the starting state certain, whatever ran earlier in this process.
  PlayerPrefs::Close();
  ::testing::internal::CaptureStderr();
  PlayerPrefs::SetInt("balise", 3);
  PlayerPrefs::SetString("level", "lvl1");
  PlayerPrefs::DeleteAll();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  EXPECT_EQ(PlayerPrefs::GetInt("balise", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("level"), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("balise"));
  EXPECT_NE(err.find("not open"), std::string::npos) << err;
  // The first newline must also be the last character, so the three lost writes share one warning.
  // On empty output both sides would wrap to the same value, so it is the "not open" check above
  // that rules out silence.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // a single line
}

// Three places that can't hold a store: a plain file, a path below a plain file, and a folder
// whose prefs.sqlite has no SQLite header. The last one makes Open fail, unlike a store with an
// intact header and damaged pages, which is set aside and replaced.
TEST(PlayerPrefsOpen, BadPlacesFailWithAMessage) {
  TempFolder dir;
  testing_support::WriteFile(dir.path() / "plain-file", "x");
  testing_support::WriteFile(dir.path() / "garbage" / "prefs.sqlite", std::string(4096, '\x5a'));
  for (const auto& profile :
       {dir.path() / "plain-file", dir.path() / "plain-file" / "below", dir.path() / "garbage"}) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PlayerPrefs::Open(profile)) << profile;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::LastError().empty());
    // The printed message must hold both the reason from LastError and the name of the folder, so
    // that the failing place can be told from the output.
    EXPECT_NE(err.find(PlayerPrefs::LastError()), std::string::npos) << err;
    EXPECT_NE(err.find(profile.filename().string()), std::string::npos) << err;
    EXPECT_EQ(PlayerPrefs::GetInt("balise", 5), 5);
  }
}

TEST(PlayerPrefsOpen, DefaultProfileFolderFollowsXdg) {
  {
    // The braces end this override before the next ScopedEnv is made for the same variable.
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(PlayerPrefs::DefaultProfileDir(), std::filesystem::path("/data/home/noctel"));
  }
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", "/home/ada");
  EXPECT_EQ(PlayerPrefs::DefaultProfileDir(),
            std::filesystem::path("/home/ada/.local/share/noctel"));
}

// Pages damaged behind an intact header: noticed on open, the file kept aside, a fresh store.
TEST(PlayerPrefsOpen, ADamagedStoreIsSetAsideAndAFreshOneStarted) {
  TempFolder dir;
  ASSERT_TRUE(PlayerPrefs::Open(dir.path())) << PlayerPrefs::LastError();
  // 400 values of 100 bytes come to 40,000 bytes, well above the four pages of 4096 bytes asked
  // for below, so there are pages beyond the first to damage.
  for (int i = 0; i < 400; ++i)
    PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
  PlayerPrefs::Close();
  const auto file = dir.path() / "prefs.sqlite";
  {  // the game leaves its values in the log; another program closing the file folds them in
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // sqlite3_open doesn't read the file yet. The query makes this connection really use the
    // database, so that closing it, as the last connection, merges the log.
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
  }
  const auto size = std::filesystem::file_size(file);
  // Also keeps the subtraction of 4096 below from wrapping around.
  ASSERT_GT(size, 4u * 4096);
  {
    // Opening with in and out together keeps the existing contents; out alone would truncate the
    // file and lose the header.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);  // the first page, with the header, stays whole
    std::string junk(size - 4096, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  ASSERT_TRUE(PlayerPrefs::Open(dir.path())) << PlayerPrefs::LastError();
  EXPECT_TRUE(PlayerPrefs::Saving());
  EXPECT_NE(PlayerPrefs::Notice().find("damaged"), std::string::npos) << PlayerPrefs::Notice();
  EXPECT_TRUE(PlayerPrefs::All().empty());
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite.damaged"));
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "prefs.sqlite.damaged"), size);
  PlayerPrefs::SetInt("level", 1);
  PlayerPrefs::Close();
  // The second open must find a healthy store: the new value is there and the notice about the
  // damage is gone.
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 1);
  EXPECT_TRUE(PlayerPrefs::Notice().empty());
  PlayerPrefs::Close();
}

// Reads and writes work as usual here; only Saving and Notice tell that nothing will be kept.
TEST(PlayerPrefsOpen, AStoreInMemoryPlaysWithoutSaving) {
  PlayerPrefs::OpenUnsaved("the profile is read-only");
  ASSERT_TRUE(PlayerPrefs::IsOpen());
  EXPECT_FALSE(PlayerPrefs::Saving());
  EXPECT_NE(PlayerPrefs::Notice().find("not being saved"), std::string::npos);
  PlayerPrefs::SetInt("balise", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("balise"), 2);
  PlayerPrefs::Close();
}

// A child writes keys and reports each one after Set returns; the parent kills it mid-run.
// Every reported key must be in the store afterwards.
TEST(PlayerPrefsDurability, CommittedWritesSurviveSigkill) {
  TempFolder dir;
  // Nothing may be open at the fork, because an SQLite connection must not be carried over into a
  // child process.
  PlayerPrefs::Close();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Far more writes than the 300 at which the parent kills the child. A child that finished first
  // would exit with 0 and fail the signal check below.
  constexpr int kWrites = 200000;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // _exit leaves without running exit handlers copied from the parent or returning into
    // GoogleTest. The codes 3 and 4 tell a failed open from a failed report.
    if (!PlayerPrefs::Open(dir.path())) _exit(3);
    for (int32_t i = 0; i < kWrites; ++i) {
      const std::string key = "k" + std::to_string(i);
      if (i % 2 == 0) {
        PlayerPrefs::SetInt(key, i);
      } else {
        PlayerPrefs::SetString(key, "v" + std::to_string(i));
      }
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(0);
  }
  // While the parent kept its own copy of the write end, read would never see the end of the pipe
  // and the loop below would hang.
  close(fds[1]);
  int32_t reported = -1;
  int32_t i = 0;
  // Goes on after the kill until the pipe is empty, since reports already sent count as promised
  // writes too.
  while (read(fds[0], &i, sizeof i) == sizeof i) {
    reported = i;
    if (reported == 300) kill(child, SIGKILL);
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  ASSERT_GE(reported, 300);

  ASSERT_TRUE(PlayerPrefs::Open(dir.path())) << PlayerPrefs::LastError();
  // With reported at 300, the 301 keys k0 to k300 must all be there, and the size check below
  // allows 302.
  for (int32_t k = 0; k <= reported; ++k) {
    const std::string key = "k" + std::to_string(k);
    if (k % 2 == 0) {
      ASSERT_EQ(PlayerPrefs::GetInt(key, -1), k) << key;
    } else {
      ASSERT_EQ(PlayerPrefs::GetString(key), "v" + std::to_string(k)) << key;
    }
  }
  // At most the write in flight when the signal hit may have landed beyond the reports.
  EXPECT_LE(PlayerPrefs::All().size(), static_cast<size_t>(reported) + 2);
  PlayerPrefs::Close();
}

}  // namespace
}  // namespace noctel
