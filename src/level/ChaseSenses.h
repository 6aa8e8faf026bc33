#pragma once
// What the chase cutscene needs of its creature: the radius of its senses, shut while the
// scene waits and opened for the chase (the zombie's ZombieAlert is one).
namespace noctel {

class ChaseSenses {
 public:
  virtual ~ChaseSenses() = default;
  virtual void SetRadius(float radius) = 0;
};

}  // namespace noctel
