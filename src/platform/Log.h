#pragma once
// The game's log: plain lines, one per call, on standard output (the single stream tools read),
// optionally mirrored to a file and captured in memory for tests.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace noctel {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;

  bool operator==(const LogLine&) const = default;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogError(std::string_view text);

  // Mirrors every later line to a file (truncated first). Returns false if it cannot be opened.
  static bool OpenFile(const std::filesystem::path& path);
  static void CloseFile();

  static void SetStdout(bool enabled);

  // Starts a fresh capture; lines keep accumulating until StopCapture, which keeps them readable.
  static void StartCapture();
  static void StopCapture();
  static const std::vector<LogLine>& Captured();

  // Back to the start state: stdout on, no file, no capture, nothing captured.
  static void Reset();
};

}  // namespace noctel
