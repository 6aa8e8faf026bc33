#pragma once
// What a person's Life needs of the person it belongs to: when the person dies, its call for
// help stops (the person's SaveAlert is one).
namespace noctel {

class Rescued {
 public:
  virtual ~Rescued() = default;
  virtual void StopAlert() = 0;
};

}  // namespace noctel
