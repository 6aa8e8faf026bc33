#pragma once
// Reader of the localisation table: the text resource "localisation", one row per text key and
// one column per language (see docs/localisation-keys.md for the keys).
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace noctel {

class CSVloader {
 public:
  using Dictionary = std::unordered_map<std::string, std::string>;

  // The table's text; none until LoadCSV.
  std::optional<std::string> csvFile;
  // The format the table is written in: rows end at line feeds (a carriage return before one
  // stays in the row's last cell), cells may be quoted, and the header's names are each quoted
  // and separated by quote-comma-quote.
  char16_t lineSeparator = u'\n';
  char16_t surround = u'"';
  std::vector<std::string> fieldSeparator{"\",\""};

  // Loads the text resource "localisation" and logs "CsvLoaded". A missing resource logs an
  // error instead and leaves csvFile empty, so every dictionary built from it is empty.
  void LoadCSV();

  // Key -> text for the column whose header name contains attributeID (the first such column
  // from the left, the key column included). The first row of a key wins; a row too short to
  // reach the column gives nothing. No such column: an error line and an empty dictionary.
  Dictionary GetDictionnaryValues(std::string_view attributeID) const;
};

}  // namespace noctel
