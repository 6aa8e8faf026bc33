#pragma once
// The status text's rising lines, oldest first; lines already on their way out are left out.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"

namespace noctel::testing_support {

inline std::vector<std::string> StatusLinesOf(GameObject& status) {
  std::vector<std::string> out;
  for (int i = 0; i < status.transform.childCount(); ++i) {
    GameObject& line = status.transform.GetChild(i)->gameObject();
    if (!line.destroying()) out.push_back(line.GetComponent<Text>()->text);
  }
  return out;
}

}  // namespace noctel::testing_support
