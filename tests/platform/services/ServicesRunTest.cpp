// The game itself takes the services' script answers: an answer with nothing open is refused on
// standard error with its line, and the game's log on standard output stays the game's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TempFolder.h"

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(ServicesRun, TheGameAnswersAdAndReviewScriptLines) {
  TempFolder dir;
  auto d = dir.path();
  WriteFile(d / "s.script", "0.5 ad finished\n0.6 review fail\n");
  std::string cmd = std::string(NOCTEL_BINARY) + " --headless --seconds 1 --profile " +
                    (d / "p").string() + " --script " + (d / "s.script").string() + " >" +
                    (d / "out.txt").string() + " 2>" + (d / "err.txt").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string err = ReadFile(d / "err.txt"), out = ReadFile(d / "out.txt");
  EXPECT_NE(err.find("script line 1: ad finished: no advertisement is showing"), std::string::npos)
      << err;
  EXPECT_NE(err.find("script line 2: review fail: no review step is waiting"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("this build does not have yet"), std::string::npos) << err;
  EXPECT_EQ(out.find("noctel:"), std::string::npos)
      << "service messages stay out of the game's log";
}

}  // namespace
}  // namespace noctel
