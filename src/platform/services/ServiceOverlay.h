#pragma once
// The simulated services' own screens, drawn over the game and the UI: the open advertisement
// (Finish, Skip), the waiting review step (OK, Fail) and, in the window, the achievements screen
// (Close). While one is up it takes every touch, key and mouse press of the frame, so neither
// the scene nor its UI sees them. A button is pressed by a touch (or the mouse) that goes down
// and comes up on it; Return presses the first button, Escape the last. Headless runs build the
// same picture (screenshots show it); with no window attached the achievements screen is only
// recorded and closes at once.
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/World.h"
#include "platform/render/RenderSystem.h"

namespace noctel {

class ServiceOverlay : public WorldSystem, public RenderContributor {
 public:
  struct Panel {
    std::string key;  // which service and step it shows, e.g. "ad:GetSouls"
    std::string title;
    std::vector<std::string> lines;
    std::vector<std::string> buttons;
  };
  struct ButtonRect {
    std::string label;
    Vec2 min, max;  // screen pixels, lower-left origin
    Vec2 centre() const { return (min + max) * 0.5f; }
  };

  explicit ServiceOverlay(World& world) : world_(world) {}

  // The screen up now: the advertisement before the review step before the achievements.
  std::optional<Panel> CurrentPanel();
  // Where the current panel's buttons are on the screen; empty when none is up.
  std::vector<ButtonRect> Buttons();

  void OnInput() override;
  void CollectDraw(DrawList& frame) override;
  // A replay behaves as its session did, whether or not it is shown in a window.
  void SetWindowed(std::optional<bool> windowed) { windowedAs_ = windowed; }

 private:
  void Press(const Panel& panel, const std::string& label);
  bool windowed() const;

  World& world_;
  struct Held {
    int fingerId;
    std::string panel, label;
  };
  std::vector<Held> held_;
  std::string achievementsKey_;  // the record (by its size) the achievements lines were read from
  std::vector<std::string> achievementLines_;
  std::optional<bool> windowedAs_;
};

}  // namespace noctel
