/*
 * Reads a DateTime from a JSON string with DateTime::Parse and writes it with ToString, so both
 * directions share one text form. Bad input is reported to the context and leaves v unchanged.
 */
#include "platform/DateTimeCodec.h"

#include <nlohmann/json.hpp>

namespace noctel {

void Codec<DateTime>::Load(const Json& j, DateTime& v, LoadContext& ctx, const std::string& path) {
  if (!j.is_string())
    return ctx.Error(path, "expected a date text \"yyyy-MM-dd HH:mm:ss\", got " + JsonTypeName(j));
  auto parsed = DateTime::Parse(j.get<std::string>());
  if (!parsed)
    return ctx.Error(path, "not a date \"yyyy-MM-dd HH:mm:ss\": " + j.get<std::string>());
  v = *parsed;
}

void Codec<DateTime>::Dump(const DateTime& v, Json& out) { out = v.ToString(); }

}  // namespace noctel
