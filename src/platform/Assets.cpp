#include "platform/Assets.h"

#include <map>

#include "platform/Application.h"

namespace noctel {

bool Assets::SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {  // no empty, "." or ".." segment may climb out of the folder
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    auto seg = name.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

std::filesystem::path Assets::Find(std::string_view folder, const std::vector<std::string_view>& extensions,
                                   std::string_view name) {
  if (!SafeName(name)) return {};
  // Templates made during play look their assets up again and again: ask the disk once.
  static std::map<std::string, std::filesystem::path> known;
  auto base = Application::assetsDir() / std::string(folder);
  std::string key = base.string() + '\n' + std::string(name);
  for (auto ext : extensions) key += '\n' + std::string(ext);
  if (auto it = known.find(key); it != known.end()) return it->second;
  std::filesystem::path found;
  for (auto ext : extensions) {
    auto p = base / (std::string(name) + std::string(ext));
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) {
      found = p;
      break;
    }
  }
  if (!found.empty()) known[key] = found;  // a missing file may still appear (tests write them)
  return found;
}

}  // namespace noctel
