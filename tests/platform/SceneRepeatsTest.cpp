// Object entries are written once: what every level shares lives in a prefab that the level
// places, so a fix to it is one edit. An entry of more than a few lines that appears twice
// across the shipped scenes (ids and layout aside from their text) fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Application.h"
#include "platform/Reflection.h"

namespace noctel {
namespace {

constexpr int kFewLines = 3;

struct Entry {
  std::string where;  // file and line
  int lines;
};

// The top-level entries of a document's "objects" array, as text, with their first line.
std::vector<std::pair<int, std::string>> ObjectEntries(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  size_t at = text.find("\"objects\"");
  if (at == std::string::npos) return out;
  at = text.find('[', at);
  int depth = 0, line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
  bool inText = false, escaped = false;
  size_t start = 0;
  int startLine = 0;
  for (size_t i = at; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') ++line;
    if (inText) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inText = false;
      continue;
    }
    if (c == '"') inText = true;
    if (c == '[' || c == '{') {
      if (++depth == 2 && c == '{') start = i, startLine = line;
    } else if (c == ']' || c == '}') {
      if (--depth == 1 && c == '}') out.emplace_back(startLine, text.substr(start, i + 1 - start));
      if (depth == 0) break;
    }
  }
  return out;
}

TEST(ShippedScenes, NoObjectEntryOfMoreThanAFewLinesIsWrittenTwice) {
  std::map<std::string, std::vector<Entry>> seen;  // the entry's JSON, without layout
  const auto folder = Application::assetsDir() / "scenes";
  for (auto& f : std::filesystem::directory_iterator(folder)) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    std::stringstream text;
    text << in.rdbuf();
    for (auto& [line, entry] : ObjectEntries(text.str())) {
      int lines = 1 + static_cast<int>(std::count(entry.begin(), entry.end(), '\n'));
      if (lines <= kFewLines) continue;
      Json parsed = Json::parse(entry);
      parsed.erase("id");
      seen[parsed.dump()].push_back(
          {f.path().filename().string() + ":" + std::to_string(line), lines});
    }
  }
  ASSERT_FALSE(seen.empty()) << "no scene entries found under " << folder;
  for (auto& [json, places] : seen) {
    if (places.size() < 2) continue;
    std::string where;
    for (auto& p : places) where += " " + p.where;
    ADD_FAILURE() << places[0].lines << "-line entry written " << places.size()
                  << " times (make it a prefab, or a prefab's override):" << where << "\n"
                  << json.substr(0, 200);
  }
}

TEST(ShippedScenes, TheRepeatCheckSeesEntriesAsTheFileWritesThem) {
  auto entries = ObjectEntries(R"({"grids": [], "objects": [
    {"id": "a", "name": "{not a bracket]"},
    {"id": "b", "components": [{"type": "X", "fields": {"text": "\"}"}}]}
  ]})");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, 2);
  EXPECT_EQ(Json::parse(entries[1].second)["id"], "b");
}

}  // namespace
}  // namespace noctel
