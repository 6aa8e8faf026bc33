#pragma once
// Levels written as maps: rows of characters and a legend of kits (prefab instances with
// their overrides), turned into a scene file around the shared level parts, and checked for
// soundness without playing (see docs/levels.md).
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Reflection.h"

namespace noctel {

struct Cell {
  int col = 0, row = 0;
  bool operator<(const Cell& o) const { return row != o.row ? row < o.row : col < o.col; }
  bool operator==(const Cell& o) const { return col == o.col && row == o.row; }
};

// One placed kit: a legend character's occurrence, or an area.
struct MapInstance {
  std::string id, kit;
  Cell cell;
  Json vars;                // the kit's defaults, then the legend's, then the generated ones
  std::vector<Cell> route;  // patrol points, in order
};

struct LevelMap {
  std::string file;
  std::string sceneFile;  // relative to the assets folder
  std::string next;
  std::string title;
  std::vector<std::string> rows;
  std::set<char> wallChars;
  Cell start;
  std::vector<MapInstance> instances;
  Json objects;  // the generated level objects, in file order
  Json doc;      // the whole scene document

  int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int height() const { return static_cast<int>(rows.size()); }
  bool Walkable(Cell c) const;
};

// Reads a map file (a path relative to the assets folder, or absolute) with the shared kits
// (levels/kits.json) and template (levels/LevelShared.json). Whole or nothing: the error names
// the file and where in it.
std::optional<LevelMap> LoadLevelMap(const std::string& path, std::string& error);

// The scene file's text, as committed beside the map.
std::string SceneText(const LevelMap& map);

// The soundness rules; each problem is one line naming the rule. `letterKeys` are the keys of
// the localisation table.
std::vector<std::string> CheckLevelMap(const LevelMap& map,
                                       const std::set<std::string>& letterKeys);

// The keys of the game's localisation table.
std::set<std::string> LocalisationKeys();

// The cells a zombie walks between its patrol points (shortest four-way paths, there and back);
// empty when a point is off the walkable grid or unreachable from the one before.
std::optional<std::vector<Cell>> PatrolCells(const LevelMap& map, const MapInstance& zombie);

}  // namespace noctel
