#pragma once
// Assets referenced by name from scene files: sprites, sounds, fonts, animations. An asset type
// says where its files live:
//   struct Sprite { static constexpr std::string_view kFolder = "sprites";
//                   static constexpr std::array<std::string_view, 1> kExtensions{".png"};
//                   static std::shared_ptr<Sprite> LoadFromFile(const std::filesystem::path&); };
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Reflection.h"

namespace noctel {

class Assets {
 public:
  // The file of an asset, or an empty path when there is none (or the name is unsafe).
  static std::filesystem::path Find(std::string_view folder,
                                    const std::vector<std::string_view>& extensions,
                                    std::string_view name);
  static bool SafeName(std::string_view name);

  template <class T>
  static std::shared_ptr<T> Load(const std::string& name) {
    auto& cache = Cache<T>();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::shared_ptr<T> loaded;
    auto path = Find(T::kFolder, {T::kExtensions.begin(), T::kExtensions.end()}, name);
    if (!path.empty()) loaded = T::LoadFromFile(path);
    cache[name] = loaded;
    return loaded;
  }
  template <class T>
  static void ClearCache() {
    Cache<T>().clear();
    ++generation_;
  }
  // An asset made in code (tests, tools), found by name ahead of any file of that name.
  template <class T>
  static void Put(const std::string& name, std::shared_ptr<T> asset) {
    Cache<T>()[name] = std::move(asset);
    ++generation_;
  }
  // Changes whenever a name may come to mean another asset, so references may keep what they found.
  static uint64_t generation() { return generation_.load(std::memory_order_relaxed); }

 private:
  template <class T>
  static std::map<std::string, std::shared_ptr<T>>& Cache() {
    static std::map<std::string, std::shared_ptr<T>> c;
    return c;
  }
  static inline std::atomic<uint64_t> generation_{1};
};

// A named asset; it remembers what the name found (sprites are looked up every frame).
template <class T>
struct AssetRef {
  AssetRef() = default;
  AssetRef(std::string assetName)
      : name(std::move(assetName)) {}  // NOLINT: {"name"} reads as the asset
  AssetRef(const char* assetName) : name(assetName) {}

  std::string name;
  // Valid until the next get(); copy it to keep it.
  const std::shared_ptr<T>& get() const {
    static const std::shared_ptr<T> none;
    if (name.empty()) return none;
    uint64_t gen = Assets::generation();
    if (found_.name != name || found_.generation != gen)
      found_ = {name, gen, Assets::Load<T>(name)};
    return found_.asset;
  }
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const AssetRef& o) const { return name == o.name; }

 private:
  struct Found {
    std::string name;
    uint64_t generation = 0;
    std::shared_ptr<T> asset;
  };
  mutable Found found_;
};

namespace detail {
// An asset name written in a file: null for none, else a name that has a file under
// assets/FOLDER with one of the extensions.
void LoadAssetName(const Json& j, std::string& name, std::string_view folder,
                   const std::vector<std::string_view>& extensions, LoadContext& ctx,
                   const std::string& path);
void DumpAssetName(const std::string& name, Json& out);  // null for none
}  // namespace detail

template <class T>
struct Codec<AssetRef<T>> {
  static void Load(const Json& j, AssetRef<T>& v, LoadContext& ctx, const std::string& path) {
    detail::LoadAssetName(j, v.name, T::kFolder, {T::kExtensions.begin(), T::kExtensions.end()},
                          ctx, path);
  }
  static void Dump(const AssetRef<T>& v, Json& out) { detail::DumpAssetName(v.name, out); }
};

}  // namespace noctel
