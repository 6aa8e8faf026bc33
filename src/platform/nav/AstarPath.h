#pragma once
// The level's path-finding graph: a grid of `width` × `depth` nodes of side `nodeSize`, node
// (0, 0) centred on `origin`. A scan marks a node unwalkable when a solid (not trigger) shape on
// one of the `obstacleLayers` overlaps the circle of `collisionDiameter` × `nodeSize` around its
// centre. The graph is scanned at start (or on first use) and again on every Scan(); between
// scans it keeps what the last one found. One per scene, reached through `AstarPath::active`.
#include <string>
#include <vector>

#include "platform/ReadOnlyField.h"
#include "platform/Reflection.h"
#include "platform/nav/GridGraph.h"

namespace noctel {

class AstarPath : public Component {
  NOCTEL_COMPONENT(AstarPath)
 public:
  static inline Ref<AstarPath> active;

  Vec2 origin;
  float nodeSize = 1;
  int width = 0;
  int depth = 0;
  NumNeighbours neighbours = NumNeighbours::Eight;
  bool cutCorners = false;
  std::vector<std::string> obstacleLayers;
  float collisionDiameter = 0.8f;  // of the test circle, in node sides
  bool scanOnStart = true;
  // Nodes the searches of one frame may expand before agents whose target only changed cell wait
  // for a later frame, walking their old path meanwhile; negative: no limit. Not a scene field,
  // so that a level's state and its recordings' hashes stay as they were.
  int planNodesPerFrame = 8000;

  // Whether this frame's searches are still within planNodesPerFrame.
  bool MayPlan();

  // A full rescan: walls that opened are walkable afterwards, walls that closed are not.
  void Scan();
  // The node whose cell holds the point, walkable or not.
  NNInfo GetNearest(Vec3 point) { return graph().GetNearest(point); }
  GridGraph& graph();  // scanned on first use
  int scanCount() const { return scanCount_; }
  // The walkable flags as rows of text, the top row (highest z) first: '.' walkable, '#' not.
  std::vector<std::string> GridRows() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<AstarPath>& t) {
    t.Field("origin", &AstarPath::origin)
        .Field("nodeSize", &AstarPath::nodeSize)
        .Field("width", &AstarPath::width)
        .Field("depth", &AstarPath::depth)
        .Field("neighbours", &AstarPath::neighbours)
        .Field("cutCorners", &AstarPath::cutCorners)
        .Field("obstacleLayers", &AstarPath::obstacleLayers)
        .Field("collisionDiameter", &AstarPath::collisionDiameter)
        .Field("scanOnStart", &AstarPath::scanOnStart)
        .Op("Scan", &AstarPath::Scan);
    ReadOnlyField(t, "scanCount", [](const AstarPath& a) { return a.scanCount_; });
    ReadOnlyField(t, "grid", [](const AstarPath& a) { return a.GridRows(); });
  }

 private:
  GridGraph graph_;
  int scanCount_ = 0;
  int budgetFrame_ = -1;          // the frame the count below started in
  uint64_t expandedAtFrame_ = 0;  // the graph's expanded total then
};

}  // namespace noctel
