#pragma once
// What the shop and the beacon video need of a level's beacons, so that they find the stock
// without knowing the level's code: the level's beacon counter (SetBalise) is one.
namespace noctel {

class BeaconStock {
 public:
  virtual ~BeaconStock() = default;
  virtual void UpdateQty() = 0;  // one more beacon: stored, counted and announced
};

}  // namespace noctel
