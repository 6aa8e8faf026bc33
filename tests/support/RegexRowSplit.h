#pragma once

// The row split of the localisation table as the regular expression defines it: the reference
// for the hand-written split in tests, and the slow side of its benchmark.

// GCC 12 sees uninitialised members inside its own regex compiler when sanitizers are on.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <string>
#include <vector>

namespace noctel::testing_support {

inline const std::regex& RowSeparator() {
  static const std::regex separator(R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re",
                                    std::regex::ECMAScript | std::regex::optimize);
  return separator;
}

// Splits like .NET's Regex.Split: every match removed, every cell around the matches kept, so a
// row has one cell more than it has matches. The token iterator keeps empty cells before and
// between matches but drops an empty cell after the last one; that happens exactly when the row
// ends with a comma (a final comma always matches: no quote follows it), so it is added back
// then. An empty row is one empty cell.
inline std::vector<std::string> SplitRowWithRegex(const std::string& row) {
  if (row.empty()) {
    return {std::string()};
  }
  std::vector<std::string> cells;
  for (std::sregex_token_iterator it(row.begin(), row.end(), RowSeparator(), -1), end; it != end;
       ++it) {
    cells.push_back(it->str());
  }
  if (row.back() == ',') {
    cells.emplace_back();
  }
  return cells;
}

}  // namespace noctel::testing_support
