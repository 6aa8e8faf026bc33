#pragma once
// What the pause panel needs of the player's steering: it holds the swipes and arrows while it
// shows and gives back what the level had (the player's Swipe is one).
namespace noctel {

class Steering {
 public:
  virtual ~Steering() = default;
  virtual bool GetAllowSwipe() const = 0;
  virtual void SetAllowSwipe(bool allow) = 0;
};

}  // namespace noctel
