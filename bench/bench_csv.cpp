// Building the five language maps of the localisation table, with the row split written as the
// regular expression and with the linear split the game uses. The first lookup of a run pays for
// this build, so it is what the split has to make cheap.
//
//   bench_csv [benchmark flags] [--record[=FILE]]
// --record writes the figures to docs/performance.md (or FILE) under "## Localisation table",
// keeping the other sections; optimised builds without sanitizers only.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/RegexRowSplit.h"
#include "ui/CSVloader.h"
#include "ui/CsvRowSplit.h"

namespace {

using Map = std::map<std::string, std::string>;
constexpr const char* kCodes[] = {"en", "fr", "es", "ru", "ko"};
constexpr int kRows = 2000;

// A table shaped like the shipped one: a quoted header, a key per row, texts of a few words in
// five scripts, about a third of them with a comma (and so quoted), some quoted without need.
std::string MakeTable() {
  static constexpr std::string_view kWords[][6] = {
      {"the", "dark", "door", "whisper", "cellar", "beacon"},
      {"la", "porte", "ténèbres", "âme", "écho", "cœur"},
      {"la", "puerta", "oscuridad", "almas", "ecos", "señal"},
      {"тьма", "дверь", "души", "эхо", "маяк", "шаги"},
      {"어둠", "문", "영혼", "메아리", "비콘", "발소리"},
  };
  std::mt19937 random(7u);
  auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::string table = "\"key\",\"en\",\"fr\",\"es\",\"ru\",\"ko\"\n";
  for (int row = 0; row < kRows; ++row) {
    table += "Text" + std::to_string(row) + "_id";
    for (const auto& words : kWords) {
      std::string text;
      const bool comma = pick(3) == 0;
      for (int w = 4 + pick(8); w > 0; --w) {
        text += (text.empty() ? "" : (comma && w == 2 ? ", " : " "));
        text += words[pick(6)];
      }
      table += (comma || pick(2) == 0) ? ",\"" + text + "\"" : "," + text;
    }
    table += '\n';
  }
  return table;
}

// The key -> text map of one language, built as the table's reader builds it.
template <typename Split>
Map BuildMap(const std::string& table, std::string_view code, Split split) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end = table.find('\n'); end != std::string::npos;
       end = table.find('\n', start)) {
    rows.push_back(table.substr(start, end - start));
    start = end + 1;
  }
  rows.push_back(table.substr(start));

  const std::vector<std::string> header = noctel::SplitHeader(rows[0]);
  int column = -1;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i].find(code) != std::string::npos) {
      column = static_cast<int>(i);
      break;
    }
  }
  Map map;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::vector<std::string> cells = split(rows[r]);
    if (static_cast<int>(cells.size()) > column) {
      map.try_emplace(noctel::TrimCell(cells[0]),
                      noctel::TrimCell(cells[static_cast<std::size_t>(column)]));
    }
  }
  return map;
}

template <typename Split>
std::vector<Map> BuildMaps(const std::string& table, Split split) {
  std::vector<Map> maps;
  for (const char* code : kCodes) {
    maps.push_back(BuildMap(table, code, split));
  }
  return maps;
}

const std::string& Table() {
  static const std::string table = MakeTable();
  return table;
}

std::vector<std::string> RegexSplit(const std::string& row) {
  return noctel::testing_support::SplitRowWithRegex(row);
}
std::vector<std::string> LinearSplit(const std::string& row) { return noctel::SplitCsvRow(row); }

void BM_LocalisationMaps_Regex(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildMaps(Table(), RegexSplit));
  }
}
BENCHMARK(BM_LocalisationMaps_Regex)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LocalisationMaps_Linear(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildMaps(Table(), LinearSplit));
  }
}
BENCHMARK(BM_LocalisationMaps_Linear)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The game's own reader on the same text: the linear split plus its row handling.
void BM_LocalisationMaps_CSVloader(benchmark::State& state) {
  noctel::CSVloader loader;
  loader.csvFile = Table();
  for (auto _ : state) {
    for (const char* code : kCodes) {
      benchmark::DoNotOptimize(loader.GetDictionnaryValues(code));
    }
  }
}
BENCHMARK(BM_LocalisationMaps_CSVloader)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Shows the usual console output and keeps the median real time of each benchmark over its
// repetitions, in milliseconds (the machine is shared; the median shrugs off a busy moment).
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) &&
          !run.error_occurred) {
        const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
        millis[run.run_name.function_name] = run.GetAdjustedRealTime() / perSecond * 1e3;
      }
    }
  }
  std::map<std::string, double> millis;
};

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      const std::size_t colon = line.find(':');
      return colon == std::string::npos ? line
                                        : line.substr(line.find_first_not_of(" \t", colon + 1));
    }
  }
  return "unknown";
}

std::string LoadAverage() {  // the one-minute figure: other work on a shared machine shows here
  std::ifstream loadavg("/proc/loadavg");
  std::string oneMinute;
  loadavg >> oneMinute;
  return oneMinute.empty() ? "unknown" : oneMinute;
}

int ProcessorCount() {  // what nproc reports: the processors this process may run on
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

#if defined(__clang__)
constexpr const char* kCompiler = "";
#else
constexpr const char* kCompiler = "GCC ";
#endif

std::string Section(double regexMs, double linearMs, double gameMs) {
  const double ratio = regexMs / linearMs;
  std::ostringstream s;
  s << "## Localisation table\n\n"
    << "Building the five key-to-text maps of a generated table of " << kRows
    << " rows (key and five texts per row, " << Table().size() / 1024
    << " KiB of UTF-8; a third of the texts hold a comma), as the first lookup does: rows split "
       "at "
       "line feeds, the language's column found in the header, cells trimmed, first row of a key "
       "kept. Measured by `bench_csv` (`bench_csv --record` rewrites this section).\n\n"
    << "| Row split | One build of the five maps (median of 5 repetitions) |\n|---|---|\n"
    << "| regular expression (`std::regex`, ECMAScript, token iterator) | " << Fixed(regexMs, 2)
    << " ms |\n"
    << "| one linear pass (`SplitCsvRow`) | " << Fixed(linearMs, 2) << " ms |\n"
    << "| the game's reader (`CSVloader::GetDictionnaryValues`: linear split, rows as views) | "
    << Fixed(gameMs, 2) << " ms |\n\n"
    << "Ratio, regular expression to linear pass: " << Fixed(ratio, 1) << " times faster. "
    << "Goal: at least 20 times faster: " << (ratio >= 20 ? "met." : "not met.") << "\n\n"
    << "Machine: " << ProcessorCount() << " processors (nproc), " << CpuModel() << "; " << kCompiler
    << __VERSION__
    << ", optimised build without sanitizers (the benchmark library itself is Debian's build); "
    << "load average " << LoadAverage() << " when the figures were written.\n";
  return s.str();
}

// Replaces the section (up to the next "## " heading) or appends it; other sections stay.
bool WriteSection(const std::string& path, const std::string& section) {
  std::string doc;
  if (std::ifstream in(path); in) {
    std::ostringstream text;
    text << in.rdbuf();
    doc = text.str();
  } else {
    doc = "# Performance\n\nFigures measured by the benchmark programs under bench/.\n";
  }
  const std::string heading = "## Localisation table\n";
  std::size_t begin = doc.rfind(heading, 0) == 0 ? 0 : doc.find("\n" + heading);
  if (begin == std::string::npos) {
    if (!doc.empty() && doc.back() != '\n') doc += '\n';
    doc += "\n" + section;
  } else {
    if (begin != 0) ++begin;
    std::size_t end = doc.find("\n## ", begin);
    end = end == std::string::npos ? doc.size() : end + 1;
    doc.replace(begin, end - begin, section + (end < doc.size() ? "\n" : ""));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << doc;
  return static_cast<bool>(out);
}

constexpr bool kMeasurable =
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

}  // namespace

int main(int argc, char** argv) {
  bool record = false;
  std::string path = std::string(NOCTEL_ASSETS_DIR) + "/../docs/performance.md";
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--record") == 0) {
      record = true;
    } else if (std::strncmp(argv[i], "--record=", 9) == 0) {
      record = true;
      path = argv[i] + 9;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
    return 1;
  }
  const std::vector<Map> expected = BuildMaps(Table(), RegexSplit);
  noctel::CSVloader loader;
  loader.csvFile = Table();
  bool same = BuildMaps(Table(), LinearSplit) == expected;
  for (std::size_t i = 0; i < std::size(kCodes); ++i) {
    const noctel::CSVloader::Dictionary built = loader.GetDictionnaryValues(kCodes[i]);
    same = same && Map(built.begin(), built.end()) == expected[i];
  }
  if (!same) {
    std::fprintf(stderr, "the splits build different maps\n");
    return 1;
  }

  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  const auto regex = recorder.millis.find("BM_LocalisationMaps_Regex");
  const auto linear = recorder.millis.find("BM_LocalisationMaps_Linear");
  const auto game = recorder.millis.find("BM_LocalisationMaps_CSVloader");
  if (regex == recorder.millis.end() || linear == recorder.millis.end() ||
      game == recorder.millis.end()) {
    return 0;  // filtered run: nothing to compare or record
  }
  std::cout << "ratio: " << Fixed(regex->second / linear->second, 1) << std::endl;
  if (record) {
    if (!kMeasurable) {
      std::fprintf(stderr, "not recorded: this build is not optimised or has sanitizers\n");
      return 1;
    }
    if (!WriteSection(path, Section(regex->second, linear->second, game->second))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::cout << "recorded in " << path << std::endl;
  }
  return 0;
}
