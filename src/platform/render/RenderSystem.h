#pragma once
// The render step of each frame: samples trails, builds the frame's draw list from the main
// camera, sprites, trails, lights, the UI and the debug view, and hands it to the attached output
// (the window). With no output attached the list is still built and kept: the headless twin
// that tests read. Screenshots draw the current state into the output, or into an offscreen
// picture when there is none, and write a PNG.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteIndex.h"

namespace noctel {

// Where frames go: the window, or an offscreen picture.
class RenderOutput {
 public:
  virtual ~RenderOutput() = default;
  // Draws a frame and shows it.
  virtual void Present(const DrawList& frame) = 0;
  // Draws a frame and writes it as a PNG; the reason when it cannot.
  virtual std::optional<std::string> Capture(const DrawList& frame, const std::string& pngPath) = 0;
};

// Adds its layer to every frame (the UI draws over the scene this way).
class RenderContributor {
 public:
  virtual ~RenderContributor() = default;
  virtual void CollectDraw(DrawList& frame) = 0;
  // Shapes for the debug view, in screen pixels.
  virtual void CollectDebug(DrawList& /*frame*/) {}
};

class SpriteRenderer;

class RenderSystem : public WorldSystem {
 public:
  void OnInput() override;
  void OnRender() override;

  void SetOutput(RenderOutput* output) { output_ = output; }
  RenderOutput* output() const { return output_; }
  void AddContributor(RenderContributor* c) { contributors_.push_back(c); }

  // Every awake sprite, the level's fixed ones filed by place.
  SpriteIndex& sprites() { return sprites_; }
  // The plain way, every sprite of the world culled in turn: kept to hold the index to it.
  bool plainReference = false;

  // What the screen shows now.
  DrawList BuildFrame();
  // The same, written over a list of an earlier frame.
  void BuildFrameInto(DrawList& out);
  const DrawList& lastFrame() const { return last_; }
  uint64_t framesRendered() const { return framesRendered_; }
  std::optional<std::string> SaveScreenshot(const std::string& pngPath);

  struct DebugShape {
    bool circle = false;
    Vec2 a, b;
    float radius = 0;
    Color color;
    double until = 0;
  };
  void AddDebugShape(DebugShape s);

  // The stored audio-only setting (1: every frame is black while the game plays on, for players
  // who play by ear). Read when the world is made and by ApplySettings.
  static constexpr const char* kAudioOnlyKey = "audioOnly";
  static bool StoredAudioOnly();
  void ApplySettings() { audioOnly_ = StoredAudioOnly(); }
  bool audioOnly() const { return audioOnly_; }

 private:
  bool audioOnly_ = StoredAudioOnly();
  RenderOutput* output_ = nullptr;
  std::vector<RenderContributor*> contributors_;
  SpriteIndex sprites_;
  std::vector<SpriteRenderer*> near_;  // this frame's sprites from the index
  DrawList last_;
  uint64_t framesRendered_ = 0;
  std::vector<DebugShape> debug_;
};

}  // namespace noctel
