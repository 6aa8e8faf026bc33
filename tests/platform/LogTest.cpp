/*
 * Checks that lines given to Debug reach whichever outputs are on at that moment: stdout, an open
 * file and a capture in memory. These switches outlast a test, so the fixture resets them after
 * each one.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "support/TempFolder.h"

namespace noctel {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { Debug::Reset(); }
};

TEST_F(LogTest, LinesArePlainOnStdoutFileAndCapture) {
  testing_support::TempFolder dir;
  const auto file = dir.path() / "game.log";
  ASSERT_TRUE(Debug::OpenFile(file));
  Debug::StartCapture();
  ::testing::internal::CaptureStdout();
  Debug::Log("CsvLoaded");
  Debug::LogError("PlayerData is destroyed");
  Debug::Log("");
  const std::string out = ::testing::internal::GetCapturedStdout();
  Debug::CloseFile();
  Debug::Log("after close");

  // The level is not written out, so an error looks like any other line, and an empty message
  // still makes a line. The capture does keep the level, and goes on after the file is closed.
  const std::string expected = "CsvLoaded\nPlayerData is destroyed\n\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(testing_support::ReadFile(file), expected);
  const std::vector<LogLine> want = {{LogLevel::Info, "CsvLoaded"},
                                     {LogLevel::Error, "PlayerData is destroyed"},
                                     {LogLevel::Info, ""},
                                     {LogLevel::Info, "after close"}};
  EXPECT_EQ(Debug::Captured(), want);
}

TEST_F(LogTest, CaptureStartsFreshStopsKeepingAndStdoutCanBeSilenced) {
  Debug::SetStdout(false);
  ::testing::internal::CaptureStdout();
  Debug::StartCapture();
  Debug::Log("old");
  Debug::StartCapture();
  Debug::Log("new");
  // Stopping ends the recording but leaves the lines already held readable.
  Debug::StopCapture();
  Debug::Log("unseen");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Debug::Captured(), (std::vector<LogLine>{{LogLevel::Info, "new"}}));
}

TEST_F(LogTest, UnwritableFileIsRefused) {
  testing_support::TempFolder dir;
  // The folder is not created on demand; the caller just gets false.
  EXPECT_FALSE(Debug::OpenFile(dir.path() / "missing-folder" / "game.log"));
}

}  // namespace
}  // namespace noctel
