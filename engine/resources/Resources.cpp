/*
 * Serves assets by path from two stores: objects registered in memory, which are kept alive here,
 * and files under a root folder, which are cached only while someone still uses them. Paths are
 * normalised first, so different spellings share one entry. A file load checks the cache, looks
 * for the file, decodes it without holding the lock, and ends in Remember, which settles races
 * between threads. One mutex guards the shared state; it is not recursive, so code holding it must
 * not call anything that locks it again.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

#include "engine/core/Debug.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"
#include "engine/loop/Application.h"

namespace Engine {

namespace {

constexpr std::uint64_t MaxResourceBytes = 512ull << 20;
// FindFile tries these in order, so with both a.txt and a.json present, "a" loads a.txt.
constexpr std::array<std::string_view, 6> TextExtensions = {".txt", ".xml", ".json", ".bytes", ".csv", ".yaml"};
constexpr std::array<std::string_view, 3> ImageExtensions = {".png", ".jpg", ".jpeg"};

// Part of the cache key, so one path can hold both a texture and a sprite; it also tells which
// type a stored void pointer may be cast back to.
enum class CacheKind { Text, Texture, Sprite };

struct ResourcesState {
    std::mutex mutex;
    std::shared_ptr<const std::string> root; // replaced, never changed, so a reader may keep it
    // By type, then by normalised path; found by a path's view without copying it.
    std::map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>> registered;
    // Keyed by the file's folder as well: a load still running when the folder changes must not leave
    // its result where loads from the new folder find it.
    std::map<std::tuple<std::string, std::string, CacheKind>, std::weak_ptr<void>> loaded;
};

ResourcesState& State() {
    static ResourcesState state;
    return state;
}

// The caller must hold the mutex. The default folder is read on first use, so a SetRoot before
// that takes its place.
std::shared_ptr<const std::string> RootLocked(ResourcesState& state) {
    if (!state.root) {
        state.root = std::make_shared<const std::string>(Application::resourcesPath());
    }
    return state.root;
}

// Whether Normalise would give the path back unchanged: parts that are neither empty, "." nor "..".
bool IsNormal(std::string_view path) {
    // The loop would see one empty part here, but Normalise returns an empty path unchanged.
    if (path.empty()) {
        return true;
    }
    std::size_t start = 0;
    // The bound is inclusive so that the end of "a/" is seen as an empty part.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// "a//b/" becomes "a/b"; paths leaving the folder ("..", absolute) are refused as not found.
std::optional<std::string> Normalise(std::string_view path) {
    std::string result;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        // Refused wherever it stands: even "a/../b", which would stay inside, gives nothing.
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            if (!result.empty()) {
                result += '/';
            }
            result += part;
        }
        start = end + 1;
    }
    return result;
}

std::span<const std::string_view> ExtensionsFor(CacheKind kind) {
    if (kind == CacheKind::Text) {
        return TextExtensions;
    }
    return ImageExtensions;
}

std::optional<std::string> FindFile(const std::string& folder, const std::string& path, CacheKind kind) {
    const std::string base = Path::Combine(folder, path);
    for (const std::string_view extension : ExtensionsFor(kind)) {
        // The extension is appended, not replaced: "ui/icon" finds "ui/icon.png", while
        // "ui/icon.png" would look for "ui/icon.png.png".
        std::string candidate = base + std::string(extension);
        if (File::Exists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Null both when nothing is stored for the key and when the last user of the asset has let it go.
template <class T>
std::shared_ptr<T> Cached(const std::string& folder, const std::string& path, CacheKind kind) {
    ResourcesState& state = State();
    std::lock_guard lock(state.mutex);
    const auto found = state.loaded.find({folder, path, kind});
    return found == state.loaded.end() ? nullptr : std::static_pointer_cast<T>(found->second.lock());
}

// Callers must pass on this result, not their own object, since an earlier one that is still alive
// wins. An expired entry is overwritten.
template <class T>
std::shared_ptr<T> Remember(const std::string& folder, const std::string& path, CacheKind kind,
                            std::shared_ptr<T> asset) {
    ResourcesState& state = State();
    std::lock_guard lock(state.mutex);
    auto& slot = state.loaded[{folder, path, kind}];
    if (auto earlier = std::static_pointer_cast<T>(slot.lock())) {
        return earlier; // another thread loaded it meanwhile: keep one shared object
    }
    slot = asset;
    return asset;
}

} // namespace

std::string Resources::root() {
    return *SharedRoot();
}

std::shared_ptr<const std::string> Resources::SharedRoot() {
    ResourcesState& state = State();
    std::lock_guard lock(state.mutex);
    return RootLocked(state);
}

// Registered objects survive the change. Readers still holding the old root string keep it
// unaltered.
void Resources::SetRoot(std::string folder) {
    ResourcesState& state = State();
    std::lock_guard lock(state.mutex);
    state.root = std::make_shared<const std::string>(std::move(folder));
    state.loaded.clear();
}

std::shared_ptr<void> Resources::FindRegistered(std::string_view path, std::type_index type) {
    std::optional<std::string> normalised;
    if (!IsNormal(path)) {
        normalised = Normalise(path);
        if (!normalised) {
            return nullptr;
        }
        // path now views into normalised, which is why that is declared outside this block.
        path = *normalised;
    }
    ResourcesState& state = State();
    std::lock_guard lock(state.mutex);
    const auto ofType = state.registered.find(type);
    if (ofType == state.registered.end()) {
        return nullptr;
    }
    const auto found = ofType->second.find(path);
    return found == ofType->second.end() ? nullptr : found->second;
}

void Resources::Register(std::string_view path, std::type_index type, std::shared_ptr<void> asset) {
    const auto key = Normalise(path);
    // Spellings such as "" and "." normalise to an empty key.
    if (!key || key->empty()) {
        throw ArgumentException("Cannot register a resource at '" + std::string(path) +
                                "': the path must name something inside the resources folder");
    }
    ResourcesState& state = State();
    std::lock_guard lock(state.mutex);
    // Registering the same type and path again replaces the earlier object.
    state.registered[type].insert_or_assign(std::move(*key), std::move(asset));
}

std::vector<std::string> Resources::ListPaths(std::string_view folder, std::type_index type, FileKind kind) {
    const auto prefix = Normalise(folder);
    if (!prefix) {
        return {};
    }
    auto inside = [&](const std::string& path) {
        // The added slash keeps "ui" from matching "uix/a"; an empty prefix takes in everything.
        return prefix->empty() || path == *prefix || path.rfind(*prefix + "/", 0) == 0;
    };
    // The set sorts the paths and merges those that are both registered and on disk.
    std::set<std::string> paths;
    {
        // The lock ends with this block, because root() below takes the same mutex and would
        // deadlock.
        ResourcesState& state = State();
        std::lock_guard lock(state.mutex);
        if (const auto ofType = state.registered.find(type); ofType != state.registered.end()) {
            for (const auto& [path, asset] : ofType->second) {
                if (inside(path)) {
                    paths.insert(path);
                }
            }
        }
    }
    const std::string base = root();
    const std::string folderPath = Path::Combine(base, *prefix);
    if (kind != FileKind::None && Directory::Exists(folderPath)) {
        const auto extensions = ExtensionsFor(kind == FileKind::Text ? CacheKind::Text : CacheKind::Texture);
        for (const std::string& file : Directory::GetFiles(folderPath, true)) {
            const std::string extension = Path::GetExtension(file);
            if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
                // Cuts off the root and then the extension: with root "/res", "/res/ui/a.png"
                // becomes "ui/a". This relies on GetFiles returning paths that start with base.
                std::string relative = file.substr(base.size());
                relative.erase(0, relative.find_first_not_of('/'));
                paths.insert(relative.substr(0, relative.size() - extension.size()));
            }
        }
    }
    return {paths.begin(), paths.end()};
}

// The folder comes from the caller, so one load keeps to one folder even if SetRoot runs
// meanwhile. A refused path and a missing file both give null.
std::shared_ptr<TextAsset> Resources::LoadTextAsset(const std::string& folder, std::string_view path) {
    const auto key = Normalise(path);
    if (!key) {
        return nullptr;
    }
    if (auto cached = Cached<TextAsset>(folder, *key, CacheKind::Text)) {
        return cached;
    }
    const auto file = FindFile(folder, *key, CacheKind::Text);
    if (!file) {
        return nullptr;
    }
    auto asset = std::make_shared<TextAsset>(Path::GetFileNameWithoutExtension(*file),
                                             File::ReadAllBytes(*file, MaxResourceBytes));
    return Remember(folder, *key, CacheKind::Text, std::move(asset));
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& folder, std::string_view path) {
    const auto key = Normalise(path);
    if (!key) {
        return nullptr;
    }
    if (auto cached = Cached<Texture2D>(folder, *key, CacheKind::Texture)) {
        return cached;
    }
    const auto file = FindFile(folder, *key, CacheKind::Texture);
    if (!file) {
        return nullptr;
    }
    const DecodedImage image = ImageCodec::Decode(File::ReadAllBytes(*file, MaxResourceBytes), *file);
    // Four channels map to RGBA32, any other count to RGB24.
    auto texture = std::make_shared<Texture2D>(image.width, image.height,
                                               image.channels == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    texture->LoadRawTextureData(image.pixels);
    texture->SetName(Path::GetFileNameWithoutExtension(*file));
    texture->Apply();
    // Shared only after pixels, name and Apply are done, so no other thread gets a half-filled
    // texture from the cache.
    return Remember(folder, *key, CacheKind::Texture, std::move(texture));
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& folder, std::string_view path) {
    const auto key = Normalise(path);
    if (!key) {
        return nullptr;
    }
    if (auto cached = Cached<Sprite>(folder, *key, CacheKind::Sprite)) {
        return cached;
    }
    // Goes through the texture cache, so a sprite and a direct texture load of the same path share
    // one texture while it lives.
    auto texture = LoadTexture(folder, *key);
    if (!texture) {
        return nullptr;
    }
    return Remember(folder, *key, CacheKind::Sprite, Sprite::Create(std::move(texture)));
}

void Resources::LogMissing(std::string_view path, std::string_view type, const std::string& folder) {
    Debug::LogError("Resources: no " + std::string(type) + " at '" + std::string(path) + "' in '" + folder + "'");
}

void Resources::LogDamaged(std::string_view path, std::string_view type, const Exception& error) {
    Debug::LogError("Resources: cannot load the " + std::string(type) + " at '" + std::string(path) +
                    "': " + error.what());
}

} // namespace Engine
