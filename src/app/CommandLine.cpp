/*
 * Turns the argument list into a RunOptions, or into nothing plus a reason. One pass from left to
 * right matches options by exact name, and an option that takes a value consumes the argument
 * after it. Rules about combinations wait until the pass is over, so they hold in whatever order
 * the options came. A repeated option overwrites its earlier value.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace noctel {

// The prefs, tools and --version forms are not options of ParseCommandLine, which answers them
// with "unknown option".
const char* Usage() {
  return "usage: noctel [--headless] [--scene NAME] [--seconds S | --frames N] [--dt SECONDS]\n"
         "              [--script FILE] [--profile DIR] [--lang CODE] [--platform "
         "desktop|android|ios]\n"
         "              [--seed N] [--now \"YYYY-MM-DD HH:MM:SS\"] [--size WxH] [--log FILE]\n"
         "              [--screenshot FILE] [--record FILE [--hash-every N]]\n"
         "       noctel --replay FILE [--show] [--profile DIR] [--log FILE] [--screenshot FILE]\n"
         "       noctel prefs dump|get KEY|set KEY int|string VALUE|delete KEY --profile DIR\n"
         "       noctel tools grid SCENE\n"
         "       noctel --version\n";
}

namespace {
// The whole text has to be the number: "12" passes, while "12s" is refused because parsing stops
// before the s. Empty text, a leading space or plus sign and a value too large for T are refused
// too. For an unsigned T so is a minus sign.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::optional<RunOptions> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& error) {
  RunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own step then skips it. The value may look like an
    // option: "--scene --headless" asks for a scene named "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, s) || s < 0)
        return error = "--seconds takes a number of seconds", std::nullopt;
      o.seconds = s;
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, n) || n < 0) return error = "--frames takes a whole number", std::nullopt;
      o.frames = n;
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      // Written as !(dt > 0) so that "nan", which from_chars reads as a number, is refused as
      // well.
      if (!ParseNumber(v, o.dt) || !(o.dt > 0) || o.dt > 1)
        return error = "--dt takes seconds above 0 and at most 1", std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--profile") {
      if (!value(o.profile)) return std::nullopt;
      // Empty already stands for "not given" in RunOptions, so an explicit empty value is an error
      // here and not a silent default. The same goes for --record and --replay, whose emptiness
      // the closing checks test.
      if (o.profile.empty()) return error = "--profile takes a folder", std::nullopt;
    } else if (a == "--lang") {
      if (!value(o.lang)) return std::nullopt;
    } else if (a == "--platform") {
      if (!value(o.platform)) return std::nullopt;
      if (o.platform != "desktop" && o.platform != "android" && o.platform != "ios")
        return error = "--platform takes desktop, android or ios", std::nullopt;
    } else if (a == "--seed") {
      uint64_t s = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, s)) return error = "--seed takes a whole number", std::nullopt;
      o.seed = s;
    } else if (a == "--now") {
      if (!value(o.now)) return std::nullopt;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      // Splits at the first x, so "540x960x2" fails on the leftover "960x2". Both sides are parsed
      // before the limits of 64 and 8192 are tested.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
          !ParseNumber(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
          o.width > 8192 || o.height > 8192)
        return error = "--size takes WxH, for example 540x960", std::nullopt;
      o.sizeGiven = true;
    } else if (a == "--log") {
      if (!value(o.log)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
      if (o.record.empty()) return error = "--record takes a file", std::nullopt;
    } else if (a == "--replay") {
      if (!value(o.replay)) return std::nullopt;
      if (o.replay.empty()) return error = "--replay takes a file", std::nullopt;
    } else if (a == "--show") {
      o.show = true;
    } else if (a == "--hash-every") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.hashEvery) || o.hashEvery < 1)
        return error = "--hash-every takes a number of frames above 0", std::nullopt;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (!o.replay.empty() && !o.record.empty())
    return error = "--replay plays a recording; it cannot make one (--record)", std::nullopt;
  if (!o.replay.empty() && (!o.script.empty() || !o.scene.empty()))
    return error = "--replay takes its scene and input from the recording", std::nullopt;
  if (o.show && o.replay.empty()) return error = "--show goes with --replay FILE", std::nullopt;
  return o;
}

}  // namespace noctel
