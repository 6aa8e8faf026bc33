/*
 * Runs the prefs command inside the test process through RunPrefsCommand and checks its exit
 * status, output and error text. The command opens and closes the PlayerPrefs store itself, so a
 * test that prepares data directly closes the store before running it. Status 0 means success, 1 a
 * request that couldn't be carried out, and 2 a wrong command line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/PrefsCommand.h"
#include "platform/PlayerPrefs.h"
#include "support/TempFolder.h"

namespace noctel {
namespace {

using testing_support::TempFolder;

// What one run gives back. Run makes new streams for each call, so no text carries over from an
// earlier command.
struct Result {
  int status;
  std::string out;
  std::string err;
};

class PrefsCommandTest : public ::testing::Test {
 protected:
  // Appends the temporary folder as the profile, so {"dump"} becomes {"dump", "--profile",
  // folder}. Pass false to leave the arguments as they are; a test that then reaches a store has
  // to point XDG_DATA_HOME at its own folder.
  Result Run(std::vector<std::string> args, bool withProfile = true) {
    if (withProfile) {
      args.insert(args.end(), {"--profile", dir.path().string()});
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunPrefsCommand(args, out, err);
    return {status, out.str(), err.str()};
  }

  TempFolder dir;
};

TEST_F(PrefsCommandTest, DumpListsKeysSortedWithStringsQuoted) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  // The keys are written in unsorted order, so the sorted dump can't come from the order of
  // insertion.
  PlayerPrefs::SetString("level", "lvl1");
  PlayerPrefs::SetInt("balise", 3);
  PlayerPrefs::SetInt("deathCount", -2);
  PlayerPrefs::SetString("say", "he said \"hi\"\n\\ ёж");
  PlayerPrefs::SetString("authMethod", "");
  PlayerPrefs::Close();

  const Result r = Run({"dump"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Quotes, newlines and backslashes are escaped, which keeps every entry on one line, while the
  // Cyrillic letters are printed as they are.
  EXPECT_EQ(r.out,
            "authMethod = \"\"\n"
            "balise = 3\n"
            "deathCount = -2\n"
            "level = \"lvl1\"\n"
            "say = \"he said \\\"hi\\\"\\n\\\\ ёж\"\n");
  // The command shares this process and its one store, so it must close what it opened.
  EXPECT_FALSE(PlayerPrefs::IsOpen());
}

TEST_F(PrefsCommandTest, SetGetDelete) {
  EXPECT_EQ(Run({"set", "balise", "int", "-2147483648"}).status, 0);
  EXPECT_EQ(Run({"set", "level", "string", "lvl 2"}).status, 0);
  // Integers are printed bare and strings in quotes, so the output also shows the kind.
  EXPECT_EQ(Run({"get", "balise"}).out, "-2147483648\n");
  EXPECT_EQ(Run({"get", "level"}).out, "\"lvl 2\"\n");

  EXPECT_EQ(Run({"set", "level", "int", "4"}).status, 0);  // the kind follows the last set
  EXPECT_EQ(Run({"get", "level"}).out, "4\n");

  // --profile may come first.
  std::ostringstream out, err;
  // The leading "prefs" is accepted here although Run leaves it out, so the command's own name is
  // optional.
  EXPECT_EQ(
      RunPrefsCommand({"prefs", "--profile", dir.path().string(), "delete", "level"}, out, err), 0);
  // A missing key prints nothing on the output and names the key in the error text, so it can't be
  // mistaken for an empty string, which prints as two quotes.
  const Result missing = Run({"get", "level"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("level"), std::string::npos);
  EXPECT_EQ(Run({"delete", "level"}).status, 1);
  EXPECT_EQ(Run({"dump"}).out, "balise = -2147483648\n");
}

TEST_F(PrefsCommandTest, BadIntegersAreRefusedAndStoreNothing) {
  // The whole argument must be a decimal number with at most a leading minus. The second and third
  // values lie just outside the 32-bit range, one step on either side.
  for (const char* bad : {"12x", "2147483648", "-2147483649", "", " 1", "+1", "0x10", "1.5"}) {
    const Result r = Run({"set", "balise", "int", bad});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_NE(r.err.find("32-bit integer"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run({"dump"}).out, "");
}

TEST_F(PrefsCommandTest, UsageErrorsExitTwo) {
  // Wrong argument counts, an unknown kind and an unknown verb. Run still appends the profile, so
  // the empty case reaches the command with that option alone.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"dump", "extra"},
      {"get"},
      {"get", "a", "b"},
      {"set", "k", "int"},
      {"set", "k", "float", "1"},
      {"frob"},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
  }
  // --profile comes last without a value; passing false stops Run from supplying one.
  EXPECT_EQ(Run({"dump", "--profile"}, false).status, 2);
}

TEST_F(PrefsCommandTest, DefaultProfileIsTheUsersDataFolder) {
  // Keeps the run away from the real user folder, and the store must land in noctel below this
  // path.
  testing_support::ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
  const Result r = Run({"set", "newPlayer", "int", "1"}, false);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "noctel" / "prefs.sqlite"));
  EXPECT_EQ(Run({"get", "newPlayer"}, false).out, "1\n");
}

TEST_F(PrefsCommandTest, UnusableProfileFails) {
  testing_support::WriteFile(dir.path() / "file", "x");
  std::ostringstream out, err;
  ::testing::internal::CaptureStderr();
  // Open prints its failure on the process's own stderr, so the check reads the captured text and
  // not the err stream passed in.
  const int status =
      RunPrefsCommand({"dump", "--profile", (dir.path() / "file").string()}, out, err);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(message.find("file"), std::string::npos);
}

}  // namespace
}  // namespace noctel
