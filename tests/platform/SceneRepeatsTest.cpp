// Object entries are written once: what every level shares lives in a prefab that the level
// places, so a fix to it is one edit. An entry of more than a few lines that appears twice
// across the shipped scenes (ids and layout aside) fails here. An entry's size is counted in its
// keys and values, so that a scene written one entry a line is measured as one laid out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Application.h"
#include "platform/Reflection.h"

namespace noctel {
namespace {

constexpr int kFewLines = 3;
// The most a hand-written line of a scene holds: Lvl1's three-line action panels are 36.
constexpr int kKeysAndValuesPerLine = 12;

struct Entry {
  std::string where;  // file and line
  int size;           // keys and values
};

// Keys and values of an entry, however it is laid out.
int Size(const Json& j) {
  if (j.is_object()) {
    int n = 0;
    for (auto& [key, value] : j.items()) n += 1 + Size(value);
    return n;
  }
  if (j.is_array()) {
    int n = 0;
    for (auto& v : j) n += Size(v);
    return n;
  }
  return 1;
}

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
      Json parsed = Json::parse(entry);
      int size = Size(parsed);
      if (size <= kFewLines * kKeysAndValuesPerLine) continue;
      parsed.erase("id");
      seen[parsed.dump()].push_back(
          {f.path().filename().string() + ":" + std::to_string(line), size});
    }
  }
  ASSERT_FALSE(seen.empty()) << "no scene entries found under " << folder;
  for (auto& [json, places] : seen) {
    if (places.size() < 2) continue;
    std::string where;
    for (auto& p : places) where += " " + p.where;
    ADD_FAILURE() << "entry of " << places[0].size << " keys and values written " << places.size()
                  << " times (make it a prefab, or a prefab's override):" << where << "\n"
                  << json.substr(0, 200);
  }
}

TEST(ShippedScenes, TheRepeatCheckMeasuresAnEntryTheSameOnOneLineOrMany) {
  const Json oneLine =
      Json::parse(R"({"id": "a", "components": [{"type": "X", "fields": {"v": [1, 2]}}]})");
  const Json laidOut = Json::parse(R"({
    "id": "a",
    "components": [
      {"type": "X",
       "fields": {"v": [1, 2]}}
    ]})");
  EXPECT_EQ(Size(oneLine), Size(laidOut));
  // id, components, type, fields, v: five keys; "a", "X", 1, 2: four values.
  EXPECT_EQ(Size(oneLine), 9);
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
