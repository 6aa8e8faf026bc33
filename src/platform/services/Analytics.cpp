/*
 * Appends analytics events to a JSON Lines file and reads them back. LogEvent opens and closes the
 * file on each call, so no state is held between events, and ReadLog can run at any point.
 */
#include "platform/services/Analytics.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/Application.h"

namespace noctel {

namespace {

std::string Quoted(const std::string& text) {
  // The replace handler swaps invalid UTF-8 for the replacement character; with the default
  // handler dump would throw on such text.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::filesystem::path Analytics::LogFile() {
  return Application::persistentDataPath() / "analytics.jsonl";
}

bool Analytics::LogEvent(const std::string& name, const std::string& paramName,
                         const std::string& value) {
  const auto file = LogFile();
  std::error_code ec;
  // The error code is ignored here because a folder that could not be made shows up as a failed
  // stream below.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << "{\"event\": " << Quoted(name) << ", " << Quoted(paramName) << ": " << Quoted(value)
      << "}\n";
  out.flush();
  if (!out) {
    std::cerr << "noctel: cannot append the analytics event " << name << " to " << file.string()
              << "\n";
    return false;
  }
  return true;
}

std::vector<AnalyticsEvent> Analytics::ReadLog() { return ReadLog(LogFile()); }

std::vector<AnalyticsEvent> Analytics::ReadLog(const std::filesystem::path& file) {
  std::vector<AnalyticsEvent> events;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a broken or half-written line parses to a discarded value, which
    // is_object() then rejects.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) continue;
    AnalyticsEvent e;
    e.name = j["event"].get<std::string>();
    for (auto& [key, val] : j.items())
      if (key != "event" && val.is_string()) {
        e.paramName = key;
        e.value = val.get<std::string>();
      }
    events.push_back(std::move(e));
  }
  return events;
}

}  // namespace noctel
