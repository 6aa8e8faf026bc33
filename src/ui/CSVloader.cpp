/*
 * Loads the localisation text and builds one key-to-text dictionary per request. LoadCSV has to
 * come first, as without a loaded text the dictionary is empty. A request copies the text, evens
 * out its row ends, finds the column in the header and collects that column row by row. Rows are
 * cut before quotes are looked at, so a quoted cell cannot hold a line separator.
 */
#include "ui/CSVloader.h"

#include <cstddef>

#include "platform/Application.h"
#include "platform/Log.h"
#include "ui/CsvRowSplit.h"

namespace noctel {
namespace {

// Every row, empty ones included; the text after the last separator is a row too.
std::vector<std::string_view> SplitRows(std::string_view text, char separator) {
  std::vector<std::string_view> rows;
  std::size_t start = 0;
  for (std::size_t end = text.find(separator); end != std::string_view::npos;
       end = text.find(separator, start)) {
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  rows.push_back(text.substr(start));
  return rows;
}

}  // namespace

void CSVloader::LoadCSV() {
  csvFile = Application::LoadTextResource("localisation");
  if (!csvFile) {
    Debug::LogError("The localisation table is missing");
    return;
  }
  Debug::Log("CsvLoaded");
}

CSVloader::Dictionary CSVloader::GetDictionnaryValues(std::string_view attributeID) const {
  Dictionary dictionary;
  if (!csvFile) return dictionary;

  // Spreadsheets end rows with CR LF, or CR alone: both read as the line feed the table uses.
  std::string text = *csvFile;
  // A CR before an LF is dropped and any other becomes an LF, so "a\r\nb\rc" gives three rows.
  if (lineSeparator == u'\n' && text.find('\r') != std::string::npos) {
    std::string ends;
    ends.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r')
        ends += text[i];
      else if (i + 1 >= text.size() || text[i + 1] != '\n')
        ends += '\n';
    }
    text = std::move(ends);
  }
  // The rows are views into text, which must stay alive and unchanged from here on.
  const std::vector<std::string_view> rows = SplitRows(text, static_cast<char>(lineSeparator));
  // A header saved without quotes (key,en,fr) is split as a row is.
  std::vector<std::string> header;
  // SplitRows returns at least one row even for an empty text, so rows[0] exists.
  if (rows[0].find("\",\"") != std::string_view::npos) {
    header = SplitHeader(rows[0]);
  } else {
    for (const std::string& cell : SplitCsvRow(rows[0])) header.push_back(TrimCell(cell));
  }
  std::size_t column = 0;
  while (column < header.size() && header[column].find(attributeID) == std::string::npos) {
    ++column;
  }
  if (column == header.size()) {
    Debug::LogError("No column " + std::string(attributeID) + " in the localisation table");
    return dictionary;
  }

  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string> cells = SplitCsvRow(rows[r]);
    // Skips short rows, such as the empty one after a final line feed when the column is not the
    // first.
    if (cells.size() > column) {
      dictionary.try_emplace(TrimCell(cells[0]), TrimCell(cells[column]));
    }
  }
  bool anyText = false;
  for (const auto& [key, value] : dictionary) anyText = anyText || !value.empty();
  // This only reports: the dictionary is still returned, with whatever keys it has.
  if (!anyText) {
    Debug::LogError("The localisation table text/localisation.csv has no text for \"" +
                    std::string(attributeID) + "\"");
  }
  return dictionary;
}

}  // namespace noctel
