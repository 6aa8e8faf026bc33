/*
 * Puts the simulated services' screens over the game and turns touches and keys into answers for
 * them. No open panel is stored: CurrentPanel asks the services afresh, and Buttons, OnInput and
 * CollectDraw build on it, so a screen goes once its service no longer reports it. OnInput passes
 * on at most one press a frame. Between frames the class keeps the fingers that went down on a
 * button and the achievement lines last read.
 */
#include "platform/services/ServiceOverlay.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/services/Ads.h"
#include "platform/services/GameServices.h"
#include "platform/services/ReviewFlow.h"

namespace noctel {

namespace {

constexpr const char* kSource = "ServiceOverlay";
constexpr Color kVeil{0, 0, 0, 0.8f};
constexpr Color kPanel{0.1f, 0.1f, 0.13f, 1};
constexpr Color kPrimary{0.18f, 0.55f, 0.3f, 1};
constexpr Color kSecondary{0.4f, 0.4f, 0.45f, 1};
constexpr Color kTitle{1, 1, 1, 1};
constexpr Color kLine{0.8f, 0.8f, 0.85f, 1};

// All in pixels with y running up, so panelMax.y is the panel's top edge.
struct Layout {
  Vec2 panelMin, panelMax;
  float titleSize, lineSize;
  float gap, buttonHeight;
};

// The panel grows past its usual third of the screen when its lines need more room.
Layout LayoutFor(int w, int h, size_t lines) {
  // On a 1000 by 2000 screen the panel is 840 wide and at least 720 high, the gap is 50.4 and a
  // line is about 45 high. Two lines need some 527, so 720 stands; six lines need 800 and the
  // panel grows to that.
  Layout l;
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  float pw = 0.84f * fw, base = 0.36f * fh;
  l.titleSize = std::max(12.f, fh / 30.f);
  l.lineSize = std::max(10.f, fh / 44.f);
  l.gap = 0.06f * pw;
  l.buttonHeight = 0.22f * base;
  // These terms mirror CollectDraw and Buttons: half a gap above the title, 1.9 title sizes, 1.5
  // line sizes a line, then the buttons with 0.6 of a gap below them and a full gap above. Change
  // a factor there and it must change here too.
  float needed = l.gap * 0.5f + l.titleSize * 1.9f + static_cast<float>(lines) * l.lineSize * 1.5f +
                 l.gap * 1.6f + l.buttonHeight;
  float ph = std::min(std::max(base, needed), 0.94f * fh);
  Vec2 c{fw * 0.5f, fh * 0.5f};
  l.panelMin = c - Vec2{pw * 0.5f, ph * 0.5f};
  l.panelMax = c + Vec2{pw * 0.5f, ph * 0.5f};
  return l;
}

void Rect(DrawList& frame, Vec2 min, Vec2 max, Color color) {
  // The corners go round from the lower left against the clock, and the texture coordinates follow
  // the same order with v running down.
  Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
  Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  frame.Quad(nullptr, corners, uvs, color, kSource);
}

void Label(DrawList& frame, const std::string& text, float size, Color color, Vec2 min, Vec2 max,
           int horizontal) {
  TextRun run;
  run.fontFile = Font::Find(Font::kDefault).string();
  run.pixelSize = static_cast<int>(std::lround(size));
  run.text = text;
  run.color = color;
  run.min = min;
  run.max = max;
  run.horizontal = horizontal;
  run.vertical = 1;
  frame.Text(std::move(run), kSource);
}

// Whole values lose their decimals: 50 gives "50 %", 33.333 gives "33.3 %".
std::string PercentText(double p) {
  if (std::floor(p) == p) return std::to_string(static_cast<long long>(p)) + " %";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f %%", p);
  return buf;
}

}  // namespace

bool ServiceOverlay::windowed() const {
  // A value set through SetWindowed wins; otherwise the renderer's output decides, and a world
  // without a render system counts as having no window.
  if (windowedAs_) return *windowedAs_;
  auto* rs = world_.GetSystem<RenderSystem>();
  return rs && rs->output();
}

std::optional<ServiceOverlay::Panel> ServiceOverlay::CurrentPanel() {
  // The order of these tests is the order of precedence: a waiting review step shows only once no
  // advertisement is open, the achievements only after both.
  if (Advertisement::isShowing()) {
    const std::string& p = Advertisement::showingPlacement();
    Panel panel{"ad:" + p, "Advertisement", {}, {"Finish", "Skip"}};
    panel.lines.push_back("Placement \"" + p + "\"");
    panel.lines.push_back(Advertisement::IsRewarded(p) ? "Rewarded video" : "Interstitial video");
    if (Advertisement::testMode()) panel.lines.push_back("Test mode");
    return panel;
  }
  if (auto step = ReviewFlow::Waiting()) {
    bool request = step->step() == ReviewOperation::Step::Request;
    Panel panel{request ? "review:request" : "review:launch", "In-app review", {}, {"OK", "Fail"}};
    panel.lines.push_back(request ? "Step 1 of 2: request the review"
                                  : "Step 2 of 2: launch the review");
    return panel;
  }
  if (GameServices::achievementsUIOpen()) {
    Panel panel{"achievements", "Achievements", {}, {"Close"}};
    // Every opening adds a line to the record, so its size tells a new opening.
    std::error_code ec;
    // With an error code passed in, a missing file does not throw; the size then reads as the
    // largest value, which serves as a key like any other.
    std::string key = std::to_string(std::filesystem::file_size(GameServices::RecordFile(), ec));
    // The panel is asked for several times a frame, so the record is read again only when its size
    // has changed.
    if (achievementsKey_ != key) {
      std::map<std::string, double> best;
      std::vector<std::string> order;
      // Keeps the highest percentage of each achievement, in the order of first report: a at 50, b
      // at 10, then a at 30 gives "a: 50 %" and "b: 10 %".
      for (auto& r : GameServices::ReadRecord()) {
        if (r.event != "reportProgress" || !r.success) continue;
        // Must come before the next line, whose best[r.id] creates the entry and would make each
        // id look known.
        if (!best.count(r.id)) order.push_back(r.id);
        best[r.id] = std::max(best[r.id], r.percent);
      }
      achievementLines_.clear();
      for (auto& id : order) achievementLines_.push_back(id + ": " + PercentText(best[id]));
      if (achievementLines_.empty()) achievementLines_.push_back("No achievement reported yet");
      achievementsKey_ = key;
    }
    panel.lines = achievementLines_;
    return panel;
  }
  // With no panel left the key is forgotten, so the next opening reads the record anew.
  achievementsKey_.clear();
  return std::nullopt;
}

std::vector<ServiceOverlay::ButtonRect> ServiceOverlay::Buttons() {
  auto panel = CurrentPanel();
  if (!panel || panel->buttons.empty()) return {};
  Layout l = LayoutFor(Screen::width(), Screen::height(), panel->lines.size());
  float pw = l.panelMax.x - l.panelMin.x;
  float gap = l.gap, bh = l.buttonHeight;
  auto n = static_cast<float>(panel->buttons.size());
  // Gaps stand between the buttons and at both ends. With a panel 840 wide, a gap of 50.4 and two
  // buttons, each is (840 - 151.2) / 2 = 344.4 wide.
  float bw = (pw - gap * (n + 1)) / n;
  std::vector<ButtonRect> out;
  for (size_t i = 0; i < panel->buttons.size(); ++i) {
    float x = l.panelMin.x + gap + static_cast<float>(i) * (bw + gap);
    out.push_back({panel->buttons[i],
                   {x, l.panelMin.y + gap * 0.6f},
                   {x + bw, l.panelMin.y + gap * 0.6f + bh}});
  }
  return out;
}

void ServiceOverlay::Press(const Panel& panel, const std::string& label) {
  // Only the start of the key is compared, since the placement's name follows it.
  if (panel.key.rfind("ad:", 0) == 0) {
    Advertisement::Answer(label == "Finish" ? ShowResult::Finished : ShowResult::Skipped);
  } else if (panel.key.rfind("review:", 0) == 0) {
    ReviewFlow::Answer(label == "OK");
  } else if (panel.key == "achievements") {
    GameServices::CloseAchievementsUI();
  }
}

void ServiceOverlay::OnInput() {
  // Without a window nobody could close the achievements screen: it is recorded only.
  if (GameServices::achievementsUIOpen() && !windowed()) GameServices::CloseAchievementsUI();
  auto panel = CurrentPanel();
  if (!panel) {
    // Fingers still down are forgotten, so that one lifted later cannot press a button of a panel
    // opened in the meantime.
    held_.clear();
    return;
  }
  auto* input = world_.GetSystem<InputSystem>();
  if (!input) return;
  auto buttons = Buttons();
  // Gives the label of the button under the point, edges included, or an empty text when there is
  // none.
  auto at = [&](Vec2 p) -> std::string {
    for (auto& b : buttons)
      if (p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) return b.label;
    return {};
  };
  // Only noted during the loop and acted on at the end, because an answer can change which panel
  // is up while the other touches are still being judged by this one.
  std::optional<std::pair<Panel, std::string>> pressed;
  for (const Touch& t : input->touches()) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [&](const Held& h) { return h.fingerId == t.fingerId; });
    if (t.phase == TouchPhase::Began) {
      // A finger that goes down again starts afresh; its earlier press no longer counts.
      if (it != held_.end()) held_.erase(it);
      std::string label = at(t.position);
      if (!label.empty()) held_.push_back({t.fingerId, panel->key, label});
    } else if (it != held_.end() &&
               (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
      // The panel must be the one the finger went down on: a touch begun on "review:request"
      // cannot answer "review:launch", though both have an OK in the same place.
      if (t.phase == TouchPhase::Ended && it->panel == panel->key && at(t.position) == it->label &&
          !pressed)
        pressed = std::make_pair(*panel, it->label);
      held_.erase(it);
    }
  }
  // Keys and pads have no pointer: Return (the pad's A) takes the screen's first button (Finish,
  // OK, Close), Escape (B, Start) its last, the way back (Skip, Fail, Close).
  if (!pressed && !panel->buttons.empty()) {
    if (input->keyDown(KeyCode::Return))
      pressed = std::make_pair(*panel, panel->buttons.front());
    else if (input->keyDown(KeyCode::Escape))
      pressed = std::make_pair(*panel, panel->buttons.back());
  }
  // Done whether or not a button was hit, so that touches beside the panel do not reach the game
  // either.
  input->HideFromScene();
  if (pressed) Press(pressed->first, pressed->second);
}

void ServiceOverlay::CollectDraw(DrawList& frame) {
  int w = frame.width > 0 ? frame.width : Screen::width(),
      h = frame.height > 0 ? frame.height : Screen::height();
  // What became of the saved game stays along the top of the screen for the whole run.
  if (const std::string& notice = PlayerPrefs::Notice(); !notice.empty()) {
    float size = std::max(10.f, static_cast<float>(h) / 44.f), fw = static_cast<float>(w),
          fh = static_cast<float>(h);
    Rect(frame, {0, fh - size * 2}, {fw, fh}, kVeil);
    Label(frame, notice, size, kLine, {size * 0.5f, fh - size * 2}, {fw - size * 0.5f, fh}, 1);
  }
  auto panel = CurrentPanel();
  if (!panel) return;
  Layout l = LayoutFor(w, h, panel->lines.size());
  Rect(frame, {0, 0}, {static_cast<float>(w), static_cast<float>(h)}, kVeil);
  Rect(frame, l.panelMin, l.panelMax, kPanel);
  float pad = l.gap;
  // Runs down the panel from its upper edge as the title and each line are placed.
  float top = l.panelMax.y - pad * 0.5f;
  Label(frame, panel->title, l.titleSize, kTitle, {l.panelMin.x + pad, top - l.titleSize * 1.6f},
        {l.panelMax.x - pad, top}, 1);
  // The title's box takes 1.6 of its size; the remaining 0.3 is the space before the first line.
  top -= l.titleSize * 1.9f;
  for (auto& line : panel->lines) {
    Label(frame, line, l.lineSize, kLine, {l.panelMin.x + pad, top - l.lineSize * 1.5f},
          {l.panelMax.x - pad, top}, 1);
    top -= l.lineSize * 1.5f;
  }
  auto buttons = Buttons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    // The first button stands out in colour; it is also the one Return presses.
    Rect(frame, buttons[i].min, buttons[i].max, i == 0 ? kPrimary : kSecondary);
    Label(frame, buttons[i].label, l.titleSize, kTitle, buttons[i].min, buttons[i].max, 1);
  }
}

namespace {
[[maybe_unused]] const bool registered = [] {
  // Right after the input system, so that it reads the touches before the scene and the UI do.
  World::RegisterSystemFactory(1,
                               [](World& w) { w.AddSystem(std::make_unique<ServiceOverlay>(w)); });
  // Drawn after the UI, over everything.
  World::RegisterSystemFactory(120, [](World& w) {
    // Relies on the factory above having added the overlay already. Without an overlay or a
    // renderer nothing is drawn.
    auto* overlay = w.GetSystem<ServiceOverlay>();
    auto* rs = w.GetSystem<RenderSystem>();
    if (overlay && rs) rs->AddContributor(overlay);
  });
  return true;
}();
}  // namespace

}  // namespace noctel
