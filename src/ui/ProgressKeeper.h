#pragma once
// What resetting the progress needs of a part that keeps progress in memory for the whole run
// (the achievement catalogue is one): once the store is cleared, it forgets its own copy.
namespace noctel {

class ProgressKeeper {
 public:
  virtual ~ProgressKeeper() = default;
  virtual void ForgetProgress() = 0;
};

}  // namespace noctel
