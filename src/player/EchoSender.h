#pragma once
// What the player motor needs of the player's sonar: on each swipe, a click towards the cell
// ahead of the player (the player's Sonar is one).
namespace noctel {

class EchoSender {
 public:
  virtual ~EchoSender() = default;
  virtual void SetEchoLocation(float x, float y) = 0;
};

}  // namespace noctel
