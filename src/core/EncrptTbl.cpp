/*
 * Checks that a substitution table can be read back, and loads and dumps such tables as JSON
 * arrays.
 */
#include "core/EncrptTbl.h"

#include <nlohmann/json.hpp>

#include "platform/Utf16.h"

namespace noctel {

namespace {

// Quotes a character for a message; code 0 is described in words, as it would not be visible.
std::string Shown(char16_t ch) {
  if (ch == 0) return "the character of code 0";
  return "\"" + Utf16ToUtf8(std::u16string(1, ch)) + "\"";
}

}  // namespace

// Returns the first problem found, or nothing for a usable table.
std::optional<std::string> EncrptTableProblem(const std::vector<EncrptTbl>& table) {
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    bool found = false;
    for (auto& e : table) found = found || e.n == digit;
    if (!found) return "the substitution table has no entry for the digit " + Shown(digit);
  }
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].n == 0)
      return "entry " + std::to_string(i) + " of the substitution table has no plain character";
    if (table[i].c == 0)
      return "entry " + std::to_string(i) + " of the substitution table codes " +
             Shown(table[i].n) +
             " as the character of code 0, which stands for a character without an entry";
    // Entries coding 1 and 2 both as x are refused, since x could mean either. One plain character
    // may have several codes: Encrpt::Substitute writes the last and reads them all back.
    for (size_t k = 0; k < i; ++k)
      if (table[k].c == table[i].c && table[k].n != table[i].n)
        return "entries " + std::to_string(k) + " and " + std::to_string(i) +
               " of the substitution table code " + Shown(table[k].n) + " and " +
               Shown(table[i].n) + " with the same character " + Shown(table[i].c) +
               ", so a stored balance could not be read back";
  }
  return std::nullopt;
}

// A table in level data is checked as it loads, so a bad one refuses its whole scene file.
void Codec<std::vector<EncrptTbl>>::Load(const Json& j, std::vector<EncrptTbl>& v, LoadContext& ctx,
                                         const std::string& path) {
  if (!j.is_array()) return ctx.Error(path, "expected an array, got " + JsonTypeName(j));
  // Remembered so that only errors from this table's own entries, not earlier ones in the same
  // file, suppress the check of the whole table below.
  const size_t errorsBefore = ctx.errors.size();
  v.assign(j.size(), EncrptTbl{});
  for (size_t i = 0; i < j.size(); ++i)
    Codec<EncrptTbl>::Load(j[i], v[i], ctx, path + "[" + std::to_string(i) + "]");
  if (ctx.errors.size() != errorsBefore) return;
  if (auto why = EncrptTableProblem(v)) ctx.Error(path, *why);
}

void Codec<std::vector<EncrptTbl>>::Dump(const std::vector<EncrptTbl>& v, Json& out) {
  out = Json::array();
  for (auto& e : v) Codec<EncrptTbl>::Dump(e, out.emplace_back());
}

}  // namespace noctel
