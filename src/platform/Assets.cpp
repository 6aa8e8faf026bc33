#include "platform/Assets.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/Application.h"

namespace noctel {

bool Assets::SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
    return false;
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

std::filesystem::path Assets::Find(std::string_view folder,
                                   const std::vector<std::string_view>& extensions,
                                   std::string_view name) {
  if (!SafeName(name)) return {};
  // Templates made during play look their assets up again and again: ask the disk once.
  // The name leads the key so that look-ups part ways at once, not after the shared folder path.
  static std::map<std::string, std::filesystem::path, std::less<>> known;
  std::filesystem::path root = Application::assetsDir();
  std::string key;
  key.reserve(name.size() + folder.size() + root.native().size() + 16);
  key.append(name).append(1, '\n').append(folder);
  for (auto ext : extensions) key.append(1, '\n').append(ext);
  key.append(1, '\n').append(root.native());
  if (auto it = known.find(key); it != known.end()) return it->second;
  auto base = root / std::string(folder);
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

void detail::LoadAssetName(const Json& j, std::string& name, std::string_view folder,
                           const std::vector<std::string_view>& extensions, LoadContext& ctx,
                           const std::string& path) {
  name.clear();
  if (j.is_null()) return;
  if (!j.is_string()) return ctx.Error(path, "expected an asset name, got " + JsonTypeName(j));
  auto given = j.get<std::string>();
  if (Assets::Find(folder, extensions, given).empty())
    return ctx.Error(path, "no asset \"" + given + "\" under assets/" + std::string(folder));
  name = given;
}

void detail::DumpAssetName(const std::string& name, Json& out) {
  out = name.empty() ? Json(nullptr) : Json(name);
}

}  // namespace noctel
