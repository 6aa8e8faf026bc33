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

    const std::vector<std::string_view> rows =
        SplitRows(*csvFile, static_cast<char>(lineSeparator));
    const std::vector<std::string> header = SplitHeader(rows[0]);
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
        if (cells.size() > column) {
            dictionary.try_emplace(TrimCell(cells[0]), TrimCell(cells[column]));
        }
    }
    return dictionary;
}

}  // namespace noctel
