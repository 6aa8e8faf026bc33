/*
 * Sends each line to up to three places: standard output, an open file and an in-memory capture.
 * All of them hang off one shared LogState, which the Debug calls switch and Write reads. The
 * level is kept only in captured lines, so errors look like other lines elsewhere.
 */
#include "platform/Log.h"

#include <fstream>
#include <iostream>

#include "platform/Services.h"

namespace noctel {
namespace {

struct LogState {
  bool toStdout = true;
  bool capturing = false;
  std::vector<LogLine> captured;
  std::ofstream file;
};

// Created on first use, so logging works even from another file's static initialiser.
LogState& State() {
  static LogState state;
  return state;
}

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.toStdout) {
    std::cout << text << '\n' << std::flush;
  }
  if (s.file.is_open()) {
    s.file << text << '\n' << std::flush;
  }
  if (s.capturing) {
    s.captured.push_back(LogLine{level, std::string(text)});
  }
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }

void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

bool Debug::OpenFile(const std::filesystem::path& path) {
  LogState& s = State();
  s.file.close();
  // Closing a stream with no open file sets its fail flag; this drops it.
  s.file.clear();
  s.file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!s.file.is_open()) {
    std::cerr << "noctel: cannot open log file " << path.string() << '\n';
    return false;
  }
  return true;
}

void Debug::CloseFile() {
  State().file.close();
  State().file.clear();
}

void Debug::SetStdout(bool enabled) { State().toStdout = enabled; }

void Debug::StartCapture() {
  State().captured.clear();
  State().capturing = true;
}

void Debug::StopCapture() { State().capturing = false; }

// Refers to the live list, which later captured lines, StartCapture and Reset change.
const std::vector<LogLine>& Debug::Captured() { return State().captured; }

void Debug::Reset() {
  CloseFile();
  LogState& s = State();
  s.toStdout = true;
  s.capturing = false;
  s.captured.clear();
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&Debug::Reset);
}  // namespace

}  // namespace noctel
