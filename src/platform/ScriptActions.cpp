/*
 * Turns script text into a time-ordered list of checked actions, and keeps the table of functions
 * that carry actions out. ParseScript splits each line on whitespace, checks the time with
 * IsNumber and the rest with CheckArgs, and stops at the first bad line. The two halves share
 * nothing but the verb string: parsing does not consult the table, so a script can parse although
 * Find returns null for one of its verbs.
 */
#include "platform/ScriptActions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace noctel {

namespace {

// A function-local static, so a Register call made during the static start of another source file
// finds the map already built.
std::map<std::string, ScriptActions::Handler>& Handlers() {
  static std::map<std::string, ScriptActions::Handler> h;
  return h;
}

// The whole string must be used up: "1.5" passes, "1.5s" and an empty string do not. from_chars
// also takes "inf" and "nan", hence the separate isfinite test on times.
bool IsNumber(const std::string& s, double* out = nullptr) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  if (out) *out = v;
  return true;
}

// The argument forms of every action; nullopt when the arguments fit, else why not.
std::optional<std::string> CheckArgs(const std::string& verb, const std::vector<std::string>& a) {
  auto oneOf = [&](const std::set<std::string>& allowed,
                   const char* what) -> std::optional<std::string> {
    if (a.size() != 1 || !allowed.count(a[0])) return std::string(verb) + " takes " + what;
    return std::nullopt;
  };
  if (verb == "swipe") return oneOf({"left", "right", "up", "down"}, "left, right, up or down");
  if (verb == "touch") {
    static const std::set<std::string> phases{"down", "move", "up"};
    if (a.size() != 3 || !phases.count(a[0]) || !IsNumber(a[1]) || !IsNumber(a[2]))
      return std::string("touch takes down|move|up X Y (screen pixels)");
    return std::nullopt;
  }
  if (verb == "stick") {
    if (a.size() != 2 || !IsNumber(a[0]) || !IsNumber(a[1]))
      return std::string("stick takes X Y (each -1 to 1)");
    return std::nullopt;
  }
  if (verb == "tap" || verb == "key" || verb == "pad" || verb == "screenshot" || verb == "dump") {
    if (a.size() != 1) return verb + " takes one argument";
    return std::nullopt;
  }
  if (verb == "pause" || verb == "resume" || verb == "quit") {
    if (!a.empty()) return verb + " takes no argument";
    return std::nullopt;
  }
  if (verb == "ad") return oneOf({"finished", "skipped", "failed"}, "finished, skipped or failed");
  if (verb == "review") return oneOf({"ok", "fail"}, "ok or fail");
  return "unknown action \"" + verb + "\"";
}

}  // namespace

std::optional<ParsedScript> ParseScript(const std::string& text, std::string& error) {
  ParsedScript out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    // Extraction yields no empty words, so w[0][0] exists here.
    if (w.empty() || w[0][0] == '#') continue;
    ScriptAction act;
    act.line = number;
    if (!IsNumber(w[0], &act.time) || !std::isfinite(act.time) ||
        act.time < 0) {  // nan never comes due
      error = "line " + std::to_string(number) + ": expected a time in seconds first, got \"" +
              w[0] + "\"";
      return std::nullopt;
    }
    if (w.size() < 2) {
      error = "line " + std::to_string(number) + ": expected an action after the time";
      return std::nullopt;
    }
    act.verb = w[1];
    act.args.assign(w.begin() + 2, w.end());
    // A value here means failure: CheckArgs returns the reason, or nullopt when the arguments fit.
    if (auto why = CheckArgs(act.verb, act.args)) {
      error = "line " + std::to_string(number) + ": " + *why;
      return std::nullopt;
    }
    out.actions.push_back(std::move(act));
  }
  std::stable_sort(out.actions.begin(), out.actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
  return out;
}

void ScriptActions::Register(const std::string& verb, Handler h) {
  Handlers()[verb] = std::move(h);
}

// The pointer stays good while other verbs are registered, since map nodes do not move.
// Registering the same verb again replaces the handler behind it.
const ScriptActions::Handler* ScriptActions::Find(const std::string& verb) {
  auto it = Handlers().find(verb);
  return it == Handlers().end() ? nullptr : &it->second;
}

}  // namespace noctel
