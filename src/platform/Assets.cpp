#include "platform/Assets.h"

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
  auto base = Application::assetsDir() / std::string(folder);
  for (auto ext : extensions) {
    auto p = base / (std::string(name) + std::string(ext));
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

}  // namespace noctel
