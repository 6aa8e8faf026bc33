#pragma once
// A date and time as an editor field: its default text form ("yyyy-MM-dd HH:mm:ss").
#include "platform/DateTime.h"
#include "platform/Reflection.h"

namespace noctel {

template <>
struct Codec<DateTime> {
  static void Load(const Json& j, DateTime& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_string())
      return ctx.Error(path,
                       "expected a date text \"yyyy-MM-dd HH:mm:ss\", got " + JsonTypeName(j));
    auto parsed = DateTime::Parse(j.get<std::string>());
    if (!parsed)
      return ctx.Error(path, "not a date \"yyyy-MM-dd HH:mm:ss\": " + j.get<std::string>());
    v = *parsed;
  }
  static Json Dump(const DateTime& v) { return v.ToString(); }
};

}  // namespace noctel
