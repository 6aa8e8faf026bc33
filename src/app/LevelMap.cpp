/*
 * Builds a scene document from a level drawn as rows of characters, and checks that the level can
 * be played. LoadLevelMap hands the work to MapReader, which fills the LevelMap step by step: it
 * places kits where the rows show their characters, fills in their variables and merges the result
 * into the shared level. SceneText writes that document as text. CheckLevelMap works on the loaded
 * map, searching for paths over the cells that are not walls. Rows count down from the top while
 * world y counts up, so row and y are converted wherever a position is made or printed.
 */
#include "app/LevelMap.h"

#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Application.h"
#include "ui/CSVloader.h"

namespace noctel {

namespace {

std::filesystem::path InAssets(const std::string& path) {
  // A path from the working folder first, then from the assets folder.
  std::filesystem::path p(path);
  // A relative path found in neither place still comes back as one under the assets folder, so the
  // failure shows when ReadJson opens it.
  if (p.is_absolute() || std::filesystem::exists(p)) return p;
  return Application::assetsDir() / p;
}

std::optional<Json> ReadJson(const std::string& path, std::string& error) {
  std::ifstream in(InAssets(path), std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str(), path, error);
}

// "{name}" alone is replaced by the variable's value (any JSON); inside a longer text by its
// text.
Json Substitute(const Json& j, const Json& vars, const std::string& where, std::string& error) {
  if (j.is_object()) {
    Json out = Json::object();
    // Keys are copied as they stand; placeholders are replaced in values alone.
    for (auto& [k, v] : j.items()) out[k] = Substitute(v, vars, where, error);
    return out;
  }
  if (j.is_array()) {
    Json out = Json::array();
    for (auto& v : j) out.push_back(Substitute(v, vars, where, error));
    return out;
  }
  if (!j.is_string()) return j;
  std::string s = j.get<std::string>();
  // The search for a second brace keeps "{a}-{b}" out of this branch, since it also starts and
  // ends with braces but holds two names. The value keeps its JSON type here: with size [4, 3],
  // "{size}" becomes the array, while "size {size}" becomes the text "size [4,3]".
  if (s.size() > 2 && s.front() == '{' && s.back() == '}' && s.find('{', 1) == std::string::npos) {
    std::string name = s.substr(1, s.size() - 2);
    if (!vars.contains(name)) {
      // A missing variable does not stop the recursion. The text comes back unchanged and the
      // error is the only sign, so callers must test it afterwards; with several missing, the last
      // one is reported.
      error = where + ": the kit needs \"" + name + "\"";
      return j;
    }
    return vars[name];
  }
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t open = s.find('{', i);
    size_t close = open == std::string::npos ? open : s.find('}', open);
    // An opening brace that is never closed is ordinary text, and the rest is copied as it is.
    if (close == std::string::npos) {
      out += s.substr(i);
      break;
    }
    out += s.substr(i, open - i);
    std::string name = s.substr(open + 1, close - open - 1);
    if (!vars.contains(name)) {
      error = where + ": the kit needs \"" + name + "\"";
      return j;
    }
    const Json& v = vars[name];
    out += v.is_string() ? v.get<std::string>() : v.dump();
    i = close + 1;
  }
  return out;
}

// Keeps references to the caller's map and error, so both must outlive it. Use one reader for one
// Read: the tables and the map's lists are appended to and not cleared in between.
class MapReader {
 public:
  MapReader(LevelMap& map, std::string& error) : map_(map), error_(error) {}

  bool Read(const std::string& path) {
    map_.file = path;
    auto doc = ReadJson(path, error_);
    // Each file is read only if the one before it was, so the error left behind belongs to the
    // first that failed.
    auto kits = doc ? ReadJson("levels/kits.json", error_) : std::nullopt;
    auto shared = kits ? ReadJson("levels/LevelShared.json", error_) : std::nullopt;
    if (!shared) return false;
    kits_ = (*kits)["kits"];
    for (auto& [ch, prefab] : (*kits)["walls"].items()) map_.wallChars.insert(ch[0]);
    wallLegend_ = (*kits)["walls"];
    // The order matters. Place needs the rows and the legend, and Assemble needs all instances and
    // route markers. Areas follows Place because Place ends with Routes, which looks up each
    // instance's character in the rows, and an area's cell need not lie on the map.
    return Header(*doc) && Rows(*doc) && Legend(*doc) && Place() && Areas(*doc) &&
           Assemble(*doc, *shared);
  }

 private:
  bool Fail(const std::string& where, const std::string& why) {
    error_ = map_.file + ": " + where + ": " + why;
    return false;
  }

  bool Header(const Json& doc) {
    for (const char* key : {"scene", "next", "title"})
      if (!doc.contains(key) || !doc[key].is_string())
        return Fail(std::string("$.") + key, "expected a text");
    map_.sceneFile = doc["scene"];
    map_.next = doc["next"];
    map_.title = doc["title"];
    return true;
  }

  bool Rows(const Json& doc) {
    if (!doc.contains("rows") || !doc["rows"].is_array() || doc["rows"].empty())
      return Fail("$.rows", "expected an array of texts");
    for (size_t r = 0; r < doc["rows"].size(); ++r) {
      const Json& row = doc["rows"][r];
      std::string where = "$.rows[" + std::to_string(r) + "]";
      if (!row.is_string()) return Fail(where, "expected a text");
      map_.rows.push_back(row);
      // Later loops run over all rows with a single width, so the lengths must agree. They are
      // counted in bytes, which makes a character outside ASCII count more than once.
      if (map_.rows.back().size() != map_.rows[0].size())
        return Fail(where, "expected " + std::to_string(map_.rows[0].size()) + " characters");
    }
    return true;
  }

  bool Legend(const Json& doc) {
    if (!doc.contains("legend") || !doc["legend"].is_object())
      return Fail("$.legend", "expected an object mapping characters to kits");
    for (auto& [key, value] : doc["legend"].items()) {
      std::string where = "$.legend." + key;
      // A list puts several kits on one cell (a chase's creature and the end of its run).
      const Json entries = value.is_array() ? value : Json::array({value});
      bool good = key.size() == 1 && !entries.empty();
      for (auto& entry : entries) good = good && Entry(entry);
      if (!good)
        return Fail(where, "expected one character mapped to {\"kit\": a kit of levels/kits.json}");
      // Place handles walls, floor and start before it looks in the legend, so an entry under one
      // of these characters would never be placed.
      if (map_.wallChars.count(key[0]) || key == "." || key == "S")
        return Fail(where, "the character is taken by the walls, the floor or the start");
      legend_[key[0]] = entries;
      // A route may name the zombie's own character: it starts on one of its points.
      for (auto& entry : entries)
        if (entry.contains("route"))
          for (char c : entry["route"].get<std::string>())
            if (c != key[0]) routeChars_[c] = key[0];
    }
    return true;
  }

  bool Entry(const Json& e) const {
    return e.is_object() && e.contains("kit") && e["kit"].is_string() &&
           kits_.contains(e["kit"].get<std::string>()) &&
           (!e.contains("route") || e["route"].is_string()) &&
           (!e.contains("id") || e["id"].is_string()) &&
           (!e.contains("vars") || e["vars"].is_object()) && Shift(e);
  }

  // "shift": [dx, dy] moves what a kit places off its cell's centre, in world units (half a
  // cell, for a room whose floor starts between two cells).
  static bool Shift(const Json& e) {
    if (!e.contains("shift")) return true;
    const Json& s = e["shift"];
    return s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number();
  }

  // The next instance's shift, when its entry gives one.
  void Shifted(const Json& entry) {
    // The key is the index the instance is about to get, so this has to run before the push_back.
    if (entry.contains("shift"))
      shift_[map_.instances.size()] = {entry["shift"][0].get<double>(),
                                       entry["shift"][1].get<double>()};
  }

  // The kit's defaults, then the given variables, then the id; a variable's own "{name}"
  // placeholders take the others' values (a default naming the id).
  Json Vars(const std::string& kit, const Json& entry, const std::string& id) {
    Json vars = kits_[kit].value("defaults", Json::object());
    if (entry.contains("vars")) vars.update(entry["vars"]);
    // Set after the update, so that an "id" among the given variables cannot replace the
    // instance's own.
    vars["id"] = id;
    // Placeholders are filled from vars, not from out, so the result does not depend on the order
    // of the keys. With id "zombie2", a default of "{id} body" becomes "zombie2 body". This goes
    // one level deep: a placeholder inside a value that was filled in stays as text.
    Json out = vars;
    for (auto& [k, v] : vars.items())
      if (k != "id") out[k] = Substitute(v, vars, map_.file + ": " + id, error_);
    return out;
  }

  // Cell (col, row) of the map is world (col, height - 1 - row).
  Json World(Cell c) const { return Json::array({c.col, map_.height() - 1 - c.row}); }

  bool Place() {
    std::map<char, int> count, seen;
    bool hasStart = false;
    // Counting comes first because the first instance of a character must already know whether
    // others follow, to get its number.
    for (int r = 0; r < map_.height(); ++r)
      for (int c = 0; c < map_.width(); ++c) ++count[map_.rows[r][c]];
    for (int r = 0; r < map_.height(); ++r)
      for (int c = 0; c < map_.width(); ++c) {
        char ch = map_.rows[r][c];
        std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
        if (ch == '.' || map_.wallChars.count(ch)) continue;
        if (ch == 'S') {
          if (hasStart) return Fail(where, "a second start");
          hasStart = true;
          map_.start = {c, r};
          continue;
        }
        // Tested before the legend, so a character named in another entry's route marks a point
        // and places no kit. If it is drawn more than once, the last cell in reading order counts.
        if (routeChars_.count(ch)) {
          points_[ch] = {c, r};
          continue;
        }
        auto it = legend_.find(ch);
        if (it == legend_.end())
          return Fail(where, std::string("'") + ch + "' is not in the legend");
        ++seen[ch];
        for (const Json& entry : it->second) {
          MapInstance inst;
          inst.kit = entry["kit"];
          inst.cell = {c, r};
          inst.id = entry.value("id", inst.kit);
          // A character drawn twice with id "zombie" gives "zombie1" and "zombie2"; drawn once it
          // stays "zombie". All entries of one cell share the number.
          if (count[ch] > 1) inst.id += std::to_string(seen[ch]);
          inst.vars = Vars(inst.kit, entry, inst.id);
          if (!error_.empty()) return false;
          Shifted(entry);
          // Pushed for each instance, empty when there is no route, so that routes_[n] keeps
          // belonging to instances[n].
          routes_.push_back(entry.value("route", ""));
          map_.instances.push_back(inst);
        }
      }
    if (!hasStart) return Fail("$.rows", "no start (S)");
    // Routes waits until the whole map is scanned, since a route's point may be drawn below the
    // instance that uses it.
    return Routes();
  }

  bool Routes() {
    for (size_t n = 0; n < map_.instances.size(); ++n) {
      MapInstance& inst = map_.instances[n];
      char ch = map_.rows[inst.cell.row][inst.cell.col];
      const std::string& points = routes_[n];
      if (points.empty()) continue;
      Json ids = Json::array();
      for (size_t i = 0; i < points.size(); ++i) {
        // The instance's own character means its own cell and is not looked up in points_, so two
        // zombies sharing a character each start at home. For id "zombie" under Z, the route "Zab"
        // gives its own cell, then a, then b, as "zombiePoint1" to "zombiePoint3".
        auto at = points[i] == ch ? points_.end() : points_.find(points[i]);
        if (points[i] != ch && at == points_.end())
          return Fail("$.legend." + std::string(1, ch) + ".route",
                      std::string("'") + points[i] + "' is not on the map");
        inst.route.push_back(points[i] == ch ? inst.cell : at->second);
        std::string pid = inst.id + "Point" + std::to_string(i + 1);
        ids.push_back(pid);
        generated_.push_back({{"id", pid},
                              {"name", pid},
                              {"parent", "zombies"},
                              {"position", World(inst.route.back())}});
      }
      // Added after Vars has run: they replace variables of the same names and are there for the
      // kit's objects, but a variable's own placeholders cannot see them. An instance without a
      // route gets neither, so its kit needs defaults if it uses them.
      inst.vars["route"] = ids;
      inst.vars["tracker"] = inst.id + "Sound";
      // The sound marker's name: "soundName" when the legend gives one.
      generated_.push_back({{"id", inst.id + "Sound"},
                            {"name", inst.vars.value("soundName", inst.id + " Sound")},
                            {"parent", "zombies"},
                            {"position", World(inst.route[0])}});
    }
    return true;
  }

  bool Areas(const Json& doc) {
    if (!doc.contains("areas")) return true;
    for (size_t i = 0; i < doc["areas"].size(); ++i) {
      const Json& a = doc["areas"][i];
      std::string where = "$.areas[" + std::to_string(i) + "]";
      bool cells =
          a.is_object() && a.contains("cells") && a["cells"].is_array() && a["cells"].size() == 4;
      for (size_t k = 0; cells && k < 4; ++k) cells = a["cells"][k].is_number_integer();
      if (!cells || !a.contains("kit") || !a["kit"].is_string() ||
          !kits_.contains(a["kit"].get<std::string>()) || !a.contains("id") ||
          !a["id"].is_string() || (a.contains("vars") && !a["vars"].is_object()) || !Shift(a))
        return Fail(where, "expected {\"kit\", \"id\", \"cells\": [column, row, width, height]}");
      MapInstance inst;
      inst.kit = a["kit"];
      inst.id = a["id"];
      // Cells [2, 1, 4, 3] on a map 10 rows high cover columns 2 to 5 and rows 1 to 3, which is y
      // 8 down to 6. The centre is therefore x 2 + 3 / 2 = 3.5 and y 10 - 1 - 1 - 1 = 7.
      int c = a["cells"][0], r = a["cells"][1], w = a["cells"][2], h = a["cells"][3];
      inst.cell = {c, r};
      Json given = a;
      given["vars"] = a.value("vars", Json::object());
      // The size comes from the cells and replaces one given in "vars".
      given["vars"]["size"] = Json::array({w, h});
      // The id serves as the name only when neither the area nor its kit's defaults give one.
      if (!given["vars"].contains("name") &&
          !kits_[inst.kit].value("defaults", Json::object()).contains("name"))
        given["vars"]["name"] = inst.id;
      inst.vars = Vars(inst.kit, given, inst.id);
      if (!error_.empty()) return false;
      // The area's centre, in world units.
      areaCentre_[inst.id] = {c + (w - 1) / 2.0, map_.height() - 1 - r - (h - 1) / 2.0};
      Shifted(a);
      routes_.push_back("");
      map_.instances.push_back(inst);
    }
    return true;
  }

  bool Expand(const MapInstance& inst, Json& world, Json& ui) {
    std::string where = map_.file + ": " + inst.id;
    Json objs = Substitute(kits_[inst.kit]["objects"], inst.vars, where, error_);
    if (!error_.empty()) return false;
    std::set<std::string> own;
    for (auto& o : objs) own.insert(o.value("id", ""));
    double x = inst.cell.col, y = map_.height() - 1 - inst.cell.row;
    // An area stands on the centre computed in Areas, not on its first cell.
    if (auto a = areaCentre_.find(inst.id); a != areaCentre_.end()) std::tie(x, y) = a->second;
    // The index is worked out from the address, so inst must refer to an element of
    // map_.instances; a copy would give a meaningless one.
    if (auto s = shift_.find(static_cast<size_t>(&inst - map_.instances.data()));
        s != shift_.end()) {
      x += s->second.first;
      y += s->second.second;
    }
    for (auto& o : objs) {
      bool isUi = o.value("ui", false);
      // The mark only tells this reader which list the object goes to, so it is removed before the
      // object reaches the scene.
      o.erase("ui");
      // An object whose parent belongs to the same kit keeps its position as written. Only objects
      // hung outside the kit are moved to the cell, and their children are not moved a second
      // time.
      bool child = own.count(o.value("parent", ""));
      if (o.contains("position") && !child) {
        o["position"][0] = o["position"][0].get<double>() + x;
        o["position"][1] = o["position"][1].get<double>() + y;
      }
      (isUi ? ui : world).push_back(o);
    }
    return true;
  }

  bool Assemble(const Json& doc, const Json& shared) {
    Json world = Json::array(), ui = Json::array();
    world.push_back({{"id", "level"}, {"name", map_.title}});
    // These ids are the parents that generated objects refer to, such as "zombies" for route
    // markers and "walls" for the grid, so renaming one means changing its users too.
    for (const char* g : {"walls", "floors", "checkpoints", "zones", "zombies", "people", "loot",
                          "doors", "scares"}) {
      std::string name(g);
      name[0] = static_cast<char>(std::toupper(name[0]));
      world.push_back({{"id", g}, {"name", name}, {"parent", "level"}});
    }
    int w = map_.width(), h = map_.height();
    world.push_back({{"id", "grid"},
                     {"name", "Level Grid"},
                     {"parent", "level"},
                     {"components",
                      {{{"type", "LvlEditor"},
                        {"fields",
                         {{"drawGuizmos", true},
                          {"startGridOnX", 0},
                          {"startGridOnY", 0},
                          {"nodeSize", 1},
                          {"xNumbNode", w},
                          {"yNumbNode", h}}}},
                       {{"type", "AstarPath"},
                        {"fields",
                         {{"origin", {0, 0}},
                          {"nodeSize", 1},
                          {"width", w},
                          {"depth", h},
                          {"neighbours", "Four"},
                          {"obstacleLayers", {"wall"}}}}}}}});
    for (auto& g : generated_) world.push_back(g);
    for (auto& inst : map_.instances)
      if (!Expand(inst, world, ui)) return false;
    // The level's own objects are taken as written: no variables are filled in and no cell is
    // added to their positions.
    if (doc.contains("objects"))
      for (auto& o : doc["objects"]) world.push_back(o);
    // Holds the world objects alone; the interface objects of the kits appear only in the merged
    // document.
    map_.objects = world;
    return Merge(shared, world, ui);
  }

  // The shared parts with the start, the next level and the level's own objects. The next
  // level is the managers' override; the world objects follow the player, the action panels go
  // before the shared panels and the interface, so that a letter being read and the death
  // overlay cover them.
  bool Merge(const Json& shared, const Json& world, const Json& ui) {
    Json wx = World(map_.start);
    double sx = wx[0], sy = wx[1];
    Json out = Json::array();
    std::set<std::string> set;
    for (Json o : shared["objects"]) {
      std::string id = o.value("id", "");
      // The kits' interface objects go in here, and the shared panels object itself follows at the
      // end of this pass.
      if (id == "panels") {
        for (auto& u : ui) out.push_back(u);
        set.insert(id);
      }
      if (id == "player") o["position"] = {sx, sy, -1};
      if (id == "destination") o["position"] = {sx, sy};
      if (id == "camera") o["position"] = {sx, sy - 0.3, -10};
      if (id == "managers") {
        // On an object that can be changed, operator[] creates a missing key as null. An absent
        // override thus shows up as fields not being an object, and the break leaves "managers"
        // out of the set so that the count below fails.
        Json& fields = o["override"]["gameManagement"]["components"][0]["fields"];
        if (!fields.is_object()) break;
        fields["sceneToLoad"] = map_.next;
      }
      if (id == "player" || id == "destination" || id == "camera" || id == "managers")
        set.insert(id);
      out.push_back(o);
      if (id == "player")
        for (auto& wo : world) out.push_back(wo);
    }
    if (set.size() != 5)
      return Fail("levels/LevelShared.json",
                  "needs the objects \"managers\" (overriding gameManagement's GameManagement), "
                  "\"camera\", \"destination\", \"player\" and \"panels\"");
    Json rows = Json::array();
    for (auto row : map_.rows) {
      // The grid describes walls alone. With # as a wall, "#S.Z#" becomes "#...#", because the
      // start and the kits are already placed as objects.
      for (char& c : row)
        if (!map_.wallChars.count(c)) c = '.';
      rows.push_back(row);
    }
    // Row 0 belongs at the highest y, as in World: on a map 10 rows high the origin is y 9.
    Json grid = {{"origin", {0, map_.height() - 1}},
                 {"cell", 1},
                 {"parent", "walls"},
                 {"legend", wallLegend_},
                 {"rows", rows}};
    map_.doc = {{"objects", out}, {"grids", Json::array({grid})}};
    return true;
  }

  LevelMap& map_;
  std::string& error_;
  Json kits_, wallLegend_;
  std::map<char, Json> legend_;  // a character's entries
  // A route's character and the legend character whose route names it. Place asks only whether a
  // character is present.
  std::map<char, char> routeChars_;
  std::map<char, Cell> points_;
  std::map<std::string, std::pair<double, double>> areaCentre_;
  std::map<size_t, std::pair<double, double>> shift_;  // by instance
  std::vector<std::string> routes_;                    // per instance: its route's characters
  // Route points and sound markers, gathered by Routes and put ahead of the instances by Assemble.
  std::vector<Json> generated_;
};

// May return cells off the map; Path drops them through Walkable.
std::vector<Cell> Neighbours(Cell c) {
  return {{c.col + 1, c.row}, {c.col - 1, c.row}, {c.col, c.row + 1}, {c.col, c.row - 1}};
}

// Shortest four-way path from a to b over walkable cells, both ends included.
std::optional<std::vector<Cell>> Path(const LevelMap& map, Cell a, Cell b) {
  if (!map.Walkable(a) || !map.Walkable(b)) return std::nullopt;
  // Serves both as the record of visited cells and as the way back. The start is its own
  // predecessor, which marks it as visited.
  std::map<Cell, Cell> from{{a, a}};
  std::deque<Cell> open{a};
  while (!open.empty()) {
    Cell c = open.front();
    open.pop_front();
    // Cells leave the queue in order of distance and keep the first predecessor they got, so the
    // path to b is a shortest one.
    if (c == b) break;
    for (Cell n : Neighbours(c))
      if (map.Walkable(n) && !from.count(n)) {
        from[n] = c;
        open.push_back(n);
      }
  }
  if (!from.count(b)) return std::nullopt;
  // Follows the predecessors from b back to a, then returns them reversed. When a equals b the
  // path is that single cell.
  std::vector<Cell> path{b};
  while (!(path.back() == a)) path.push_back(from[path.back()]);
  return std::vector<Cell>(path.rbegin(), path.rend());
}

// Gives world coordinates, not column and row, so the numbers can be compared with positions in
// the scene.
std::string Where(const LevelMap& map, Cell c) {
  return "(" + std::to_string(c.col) + ", " + std::to_string(map.height() - 1 - c.row) + ")";
}

void CollectLetters(const Json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    for (auto& [k, v] : j.items()) {
      // Matches at any depth and keeps repeats, so an unknown key used twice is reported twice.
      if ((k == "letterId" || k == "letter_id") && v.is_string()) out.push_back(v);
      CollectLetters(v, out);
    }
  } else if (j.is_array()) {
    for (auto& v : j) CollectLetters(v, out);
  }
}

}  // namespace

std::set<std::string> LocalisationKeys() {
  CSVloader table;
  table.LoadCSV();
  std::set<std::string> keys;
  for (auto& [key, text] : table.GetDictionnaryValues("en")) keys.insert(key);
  return keys;
}

// The bounds are tested before the rows are indexed, so callers may pass cells off the map.
// Whatever is not a wall character counts as walkable, including the cells where kits stand.
bool LevelMap::Walkable(Cell c) const {
  return c.row >= 0 && c.row < height() && c.col >= 0 && c.col < width() &&
         !wallChars.count(rows[c.row][c.col]);
}

std::optional<LevelMap> LoadLevelMap(const std::string& path, std::string& error) {
  LevelMap map;
  // MapReader takes a non-empty error as a failed substitution, so text left over from an earlier
  // call would stop a good map.
  error.clear();
  try {
    if (!MapReader(map, error).Read(path)) return std::nullopt;
  } catch (const Json::exception& e) {
    // A value of the wrong kind where a kit expects a number or a list.
    error = path + ": " + e.what();
    return std::nullopt;
  }
  return map;
}

// Needs a map that LoadLevelMap returned, since it reads the objects and the first grid without
// checking that they exist.
std::string SceneText(const LevelMap& map) {
  // One object per line, so that a level edit shows as a short diff.
  std::string out = "{\n  \"objects\": [\n";
  const Json& objs = map.doc["objects"];
  for (size_t i = 0; i < objs.size(); ++i)
    out += "    " + objs[i].dump() + (i + 1 < objs.size() ? ",\n" : "\n");
  out += "  ],\n  \"grids\": [\n";
  const Json& g = map.doc["grids"][0];
  Json head = g;
  head.erase("rows");
  // Drops the closing brace of the dumped grid so that the rows can be added one per line; the
  // final text closes it again. For example {"cell":1} turns into {"cell":1, "rows": [ here.
  out += "    " + head.dump().substr(0, head.dump().size() - 1) + ", \"rows\": [\n";
  for (size_t r = 0; r < g["rows"].size(); ++r)
    out += "      " + g["rows"][r].dump() + (r + 1 < g["rows"].size() ? ",\n" : "\n");
  out += "    ]}\n  ]\n}\n";
  return out;
}

std::optional<std::vector<Cell>> PatrolCells(const LevelMap& map, const MapInstance& zombie) {
  std::vector<Cell> cells{zombie.cell};
  std::vector<Cell> stops{zombie.cell};
  stops.insert(stops.end(), zombie.route.begin(), zombie.route.end());
  // The round closes on the first route point, not on the zombie's cell. From cell Z with route a,
  // b the legs are Z to a, a to b and b to a. Without a route the single leg stays on the zombie's
  // cell.
  stops.push_back(zombie.route.empty() ? zombie.cell : zombie.route.front());
  for (size_t i = 1; i < stops.size(); ++i) {
    auto leg = Path(map, stops[i - 1], stops[i]);
    if (!leg) return std::nullopt;
    cells.insert(cells.end(), leg->begin(), leg->end());
  }
  return cells;
}

// Collects problems instead of stopping at the first; an empty list means that no rule was broken.
std::vector<std::string> CheckLevelMap(const LevelMap& map,
                                       const std::set<std::string>& letterKeys) {
  std::vector<std::string> problems;
  auto fail = [&](const std::string& rule, const std::string& what) {
    problems.push_back(map.file + ": " + rule + ": " + what);
  };
  // The pointers lead into map.instances, which does not change during the check. People sharing
  // an id count once.
  std::map<std::string, const MapInstance*> people;
  for (auto& i : map.instances)
    if (i.kit == "person") people[i.id] = &i;
  bool hasExit = false;
  for (auto& i : map.instances) {
    if (i.kit == "exit") {
      hasExit = true;
      if (!Path(map, map.start, i.cell)) fail("unreachable", "the exit " + Where(map, i.cell));
    }
    // Doors are recognised by an array in the variable "keys", whatever their kit is called.
    if (!i.vars.contains("keys") || !i.vars["keys"].is_array()) continue;
    const Json& keys = i.vars["keys"];
    if (keys.size() > people.size()) {
      fail("door needs too many", i.id + " needs " + std::to_string(keys.size()) +
                                      " people, the level holds " + std::to_string(people.size()));
      // One message is enough here: a door needing 3 people on a level with 2 is not also reported
      // for each person missing.
      continue;
    }
    for (auto& k : keys) {
      std::string who = k.is_object() && k.contains("keyPerson") && k["keyPerson"].is_string()
                            ? k["keyPerson"].get<std::string>()
                            : "";
      auto p = people.find(who);
      if (p == people.end())
        fail("door needs too many", i.id + " needs " + who + ", who is not in the level");
      else if (!Path(map, map.start, p->second->cell))
        fail("unreachable", who + " " + Where(map, p->second->cell));
    }
  }
  if (!hasExit) fail("unreachable", "the level has no exit");
  for (auto& z : map.instances) {
    if (z.route.empty()) continue;
    auto cells = PatrolCells(map, z);
    if (!cells) {
      fail("patrol off the grid", z.id + " cannot walk its round on the walkable grid");
      continue;
    }
    // Legs share their end cells, so the list holds repeats; the set removes them and makes the
    // lookups below direct.
    std::set<Cell> round(cells->begin(), cells->end());
    if (round.count(map.start)) fail("on a patrol", "the start lies on " + z.id + "'s round");
    for (auto& c : map.instances)
      if (c.kit == "checkpoint" && round.count(c.cell))
        fail("on a patrol", c.id + " lies on " + z.id + "'s round");
  }
  std::vector<std::string> letters;
  // Searches the merged document, so letters from the shared parts and the interface objects are
  // checked as well as the level's own.
  CollectLetters(map.doc, letters);
  for (auto& key : letters)
    if (!letterKeys.count(key)) fail("parchment key", key + " is not in the localisation table");
  return problems;
}

}  // namespace noctel
