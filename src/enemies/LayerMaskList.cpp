/*
 * Converts a layer mask list to and from JSON. Load turns each entry, name or number, into a
 * one-bit mask and reports every bad entry with its index before giving up, so one pass shows all
 * mistakes. Dump goes the other way.
 */
#include "enemies/LayerMaskList.h"

#include <bit>
#include <nlohmann/json.hpp>

#include "platform/ProjectSettings.h"

namespace noctel {

void Codec<LayerMaskList>::Load(const Json& j, LayerMaskList& v, LoadContext& ctx,
                                const std::string& path) {
  if (!j.is_array())
    return ctx.Error(path, "expected an array of layer names, got " + JsonTypeName(j));
  std::vector<uint32_t> masks;
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    std::string at = path + "[" + std::to_string(i) + "]";
    if (e.is_string()) {
      int layer = LayerMask::NameToLayer(e.get<std::string>());
      if (layer < 0) {
        ctx.Error(at, "unknown layer \"" + e.get<std::string>() + "\"");
        ok = false;
        continue;
      }
      masks.push_back(1u << layer);
    } else if (e.is_number_unsigned() && e.get<uint64_t>() <= 0xffffffffu) {
      auto m = static_cast<uint32_t>(e.get<uint64_t>());
      // A popcount of 1 means one layer: 4 passes, 6 (binary 110) has two bits and 0 has none, so
      // both are refused.
      if (std::popcount(m) != 1) {
        ctx.Error(at, "mask " + std::to_string(m) + " must select exactly one layer");
        ok = false;
        continue;
      }
      masks.push_back(m);
    } else {
      ctx.Error(at, "expected a layer name or a one-layer mask number, got " + JsonTypeName(e));
      ok = false;
    }
  }
  // The length is judged only when every entry was good, since skipped ones would make the count
  // misleading.
  if (ok && masks.size() < LayerMaskList::kMinEntries)
    return ctx.Error(path, "needs at least " + std::to_string(LayerMaskList::kMinEntries) +
                               " layers, got " + std::to_string(masks.size()));
  // On any error v keeps its former masks.
  if (ok) v.masks = std::move(masks);
}

void Codec<LayerMaskList>::Dump(const LayerMaskList& v, Json& out) {
  out = Json::array();
  for (uint32_t m : v.masks) {
    // The index of the single set bit is the layer number: mask 8 gives layer 3.
    std::string name =
        std::popcount(m) == 1 ? LayerMask::LayerToName(std::countr_zero(m)) : std::string();
    if (name.empty())
      out.push_back(m);
    else
      out.push_back(name);
  }
}

}  // namespace noctel
