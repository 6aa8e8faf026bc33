#pragma once
// Reading a state dump of a headless run: objects by name, id or parent, their components'
// fields, and counting lines in a run's log.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Reflection.h"

namespace noctel::testing_support {

// The first object of that name, or null.
inline Json ObjectNamed(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o;
  return nullptr;
}

inline Json ById(const Json& dump, const Json& id) {
  for (auto& o : dump["objects"])
    if (o["id"] == id) return o;
  return nullptr;
}

inline Json Child(const Json& dump, const Json& parent, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name && o["parent"] == parent["id"]) return o;
  return nullptr;
}

// The first component of that type on the object, or null.
inline Json ComponentOf(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c;
  return nullptr;
}

inline Json Fields(const Json& object, const std::string& type) {
  Json c = ComponentOf(object, type);
  return c.is_null() ? Json(nullptr) : c["fields"];
}

inline std::vector<float> Pos(const Json& o) {
  return {o["position"][0].get<float>(), o["position"][1].get<float>()};
}

inline size_t Count(const std::string& log, const std::string& line) {
  size_t n = 0;
  for (size_t at = 0; (at = log.find(line, at)) != std::string::npos; at += line.size()) ++n;
  return n;
}

}  // namespace noctel::testing_support
