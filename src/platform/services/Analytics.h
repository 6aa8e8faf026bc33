#pragma once
// The analytics service: each event is appended as one JSON line to PROFILE/analytics.jsonl,
// {"event": NAME, PARAM: VALUE}, and flushed before LogEvent returns.
#include <filesystem>
#include <string>
#include <vector>

namespace noctel {

struct AnalyticsEvent {
  std::string name;
  std::string paramName;
  std::string value;

  bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
 public:
  // False, with a message on standard error, when the line could not be written.
  static bool LogEvent(const std::string& name, const std::string& paramName,
                       const std::string& value);

  // Application::persistentDataPath() / "analytics.jsonl".
  static std::filesystem::path LogFile();
  // Every event of the log file in order; lines that are not events are skipped.
  static std::vector<AnalyticsEvent> ReadLog();
  static std::vector<AnalyticsEvent> ReadLog(const std::filesystem::path& file);
};

}  // namespace noctel
