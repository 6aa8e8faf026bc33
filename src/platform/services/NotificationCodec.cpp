/*
 * Converts a notification channel to and from JSON. Load checks strictly and stops at the first
 * error, while Dump writes the same field names that Load accepts, so a new field has to be added
 * to both.
 */
#include "platform/services/NotificationCodec.h"

#include <nlohmann/json.hpp>

namespace noctel {

void Codec<NotificationChannel>::Load(const Json& j, NotificationChannel& v, LoadContext& ctx,
                                      const std::string& path) {
  if (!j.is_object()) return ctx.Error(path, "expected a channel record, got " + JsonTypeName(j));
  // Filled separately and copied to v only at the end, so a failed load leaves v untouched. Fields
  // absent from the JSON keep the channel's defaults.
  NotificationChannel c;
  for (auto& [key, value] : j.items()) {
    const std::string at = path + "." + key;
    if (key == "id" || key == "name" || key == "description") {
      if (!value.is_string()) return ctx.Error(at, "expected a text, got " + JsonTypeName(value));
      (key == "id" ? c.id : key == "name" ? c.name : c.description) = value.get<std::string>();
    } else if (key == "importance") {
      // Anything but an integer becomes -1 and fails the check below; 1 is refused as well, and so
      // is 3.0, being a float.
      const int n = value.is_number_integer() ? value.get<int>() : -1;
      if (n != 0 && n != 2 && n != 3 && n != 4)
        return ctx.Error(at, "expected 0, 2, 3 or 4, got " + JsonQuote(value));
      c.importance = static_cast<Importance>(n);
    } else if (key == "canBypassDnd" || key == "canShowBadge" || key == "enableLights" ||
               key == "enableVibration") {
      if (!value.is_boolean())
        return ctx.Error(at, "expected true or false, got " + JsonTypeName(value));
      (key == "canBypassDnd"   ? c.canBypassDnd
       : key == "canShowBadge" ? c.canShowBadge
       : key == "enableLights" ? c.enableLights
                               : c.enableVibration) = value.get<bool>();
    } else {
      // Unknown names are errors, so a misspelt field is reported instead of silently keeping its
      // default.
      return ctx.Error(at, "unknown field of a channel");
    }
  }
  v = c;
}

void Codec<NotificationChannel>::Dump(const NotificationChannel& v, Json& out) {
  out = Json{{"id", v.id},
             {"name", v.name},
             {"description", v.description},
             {"importance", static_cast<int>(v.importance)},
             {"canBypassDnd", v.canBypassDnd},
             {"canShowBadge", v.canShowBadge},
             {"enableLights", v.enableLights},
             {"enableVibration", v.enableVibration}};
}

}  // namespace noctel
