/*
 * Cuts rows of a quoted comma-separated table into cells and cleans single cells. SplitCsvRow
 * decides by counting quotes, SplitHeader by a fixed sequence. Both can leave quotes in their
 * cells, which TrimCell then strips from the ends.
 */
#include "ui/CsvRowSplit.h"

#include <algorithm>
#include <cstddef>

namespace noctel {

namespace {
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr std::string_view kHeaderSeparator = "\",\"";
}  // namespace

// For k,"a,b",c the count starts at 2: the first comma sees 2 and splits, the one inside the
// quotes sees 1 and does not, the last sees 0 and splits.
std::vector<std::string> SplitCsvRow(std::string_view row) {
  // Quotes still ahead of the scan position; a comma splits when that count is even.
  auto quotesAhead = static_cast<std::size_t>(std::count(row.begin(), row.end(), kQuote));
  std::vector<std::string> cells;
  std::size_t cellStart = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (c == kQuote) {
      --quotesAhead;
    } else if (c == kComma && quotesAhead % 2 == 0) {
      cells.emplace_back(row.substr(cellStart, i - cellStart));
      cellStart = i + 1;
    }
  }
  cells.emplace_back(row.substr(cellStart));
  return cells;
}

std::vector<std::string> SplitHeader(std::string_view row) {
  std::vector<std::string> cells;
  std::size_t cellStart = 0;
  for (std::size_t found = row.find(kHeaderSeparator); found != std::string_view::npos;
       found = row.find(kHeaderSeparator, cellStart)) {
    cells.emplace_back(row.substr(cellStart, found - cellStart));
    cellStart = found + kHeaderSeparator.size();
  }
  cells.emplace_back(row.substr(cellStart));
  return cells;
}

std::string TrimCell(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(" \"");
  if (first == std::string_view::npos) {
    return {};
  }
  cell.remove_prefix(first);
  // The cell now starts with neither a space nor a quote, so a last character is always found.
  const std::size_t last = cell.find_last_not_of(kQuote);
  return std::string(cell.substr(0, last + 1));
}

}  // namespace noctel
