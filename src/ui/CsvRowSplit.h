#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace noctel {

// Cells of one row of the localisation table. A comma separates cells when the number of double
// quotes from it to the end of the row is even, so a quoted text keeps its commas. Every comma
// that separates is removed and every cell between two of them is kept, empty ones included
// (an empty row is one empty cell). Linear in the row's length.
std::vector<std::string> SplitCsvRow(std::string_view row);

// Cells of the table's header row, split at every quote-comma-quote sequence, left to right and
// without overlap; empty cells are kept. The first cell keeps its opening quote and the last its
// closing one.
std::vector<std::string> SplitHeader(std::string_view row);

// A cell as the table means it: leading spaces and double quotes removed, then trailing double
// quotes. Trailing spaces (and a carriage return) stay.
std::string TrimCell(std::string_view cell);

}  // namespace noctel
