#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture2D.h"
#include "engine/resources/ResourceRequest.h"
#include "engine/resources/TextAsset.h"
#include "engine/scene/Prefab.h"

namespace Engine {

// Content by path under the resources folder (assets/Resources), the path without its extension
// ("Definitions/Buildings" finds Definitions/Buildings.xml). Text assets come from .txt, .xml, .json,
// .bytes, .csv and .yaml files; textures and sprites from .png and .jpg. Objects that are not files
// (prefab builders, settings assets, sounds) are registered under a path by their owners and found the
// same way. A missing resource returns null and logs an error. Loaded assets are shared: loading a path
// again while an earlier result is alive returns the same object, until SetRoot switches folders; what
// was read from one folder is never handed out for another. Thread-safe.
class Resources {
public:
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
        return LoadFrom<T>(*SharedRoot(), path);
    }

    // As Load, but a missing resource gives null without a log line (a damaged one is still logged).
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> TryLoad(std::string_view path) {
        try {
            return Find<T>(*SharedRoot(), path);
        } catch (const Exception& error) {
            LogDamaged(path, TypeLabel<T>(), error);
        }
        return nullptr;
    }

    // Everything of type T at or under the folder (recursive), sorted by path.
    template <class T>
    [[nodiscard]] static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> result;
        for (const std::string& path : ListPaths(folder, typeid(T), FileKindOf<T>())) {
            if (auto found = Load<T>(path)) {
                result.push_back(std::move(found));
            }
        }
        return result;
    }

    // Starts a load; a second call starts a second load. Registered objects are done at once.
    template <class T>
    [[nodiscard]] static ResourceRequest<T> LoadAsync(std::string_view path) {
        if (auto registered = FindRegistered(path, typeid(T))) {
            return ResourceRequest<T>(std::static_pointer_cast<T>(registered));
        }
        // The folder is the one at the time of the request, whenever the loader thread gets to it.
        return ResourceRequest<T>(std::async(
            std::launch::async, [folder = root(), key = std::string(path)] { return LoadFrom<T>(folder, key); }));
    }

    // Makes `asset` the resource at `path` for Load<T>; a later registration of the same path and type
    // replaces it.
    template <class T>
    static void RegisterAsset(std::string_view path, std::shared_ptr<T> asset) {
        Register(path, typeid(T), std::static_pointer_cast<void>(std::move(asset)));
    }

    // The prefab found by Load<Prefab>(path), as the editor's prefabs under a resources folder are.
    static void RegisterPrefab(std::string_view path, Prefab prefab) {
        RegisterAsset(path, std::make_shared<Prefab>(std::move(prefab)));
    }

    // The resources folder; Application::resourcesPath() unless set.
    [[nodiscard]] static std::string root();
    static void SetRoot(std::string folder);

private:
    enum class FileKind { None, Text, Image };

    // root() without copying it: the folder stays valid while the pointer is held, even across SetRoot.
    static std::shared_ptr<const std::string> SharedRoot();

    template <class T>
    static constexpr FileKind FileKindOf() {
        if constexpr (std::is_same_v<T, TextAsset>) {
            return FileKind::Text;
        } else if constexpr (std::is_same_v<T, Texture2D> || std::is_same_v<T, Sprite>) {
            return FileKind::Image;
        } else {
            return FileKind::None;
        }
    }

    template <class T>
    static std::string_view TypeLabel() {
        if constexpr (std::is_same_v<T, TextAsset>) {
            return "TextAsset";
        } else if constexpr (std::is_same_v<T, Texture2D>) {
            return "Texture2D";
        } else if constexpr (std::is_same_v<T, Sprite>) {
            return "Sprite";
        } else if constexpr (std::is_same_v<T, Prefab>) {
            return "Prefab";
        } else {
            return "asset";
        }
    }

    template <class T>
    static std::shared_ptr<T> LoadFrom(const std::string& folder, std::string_view path) {
        try {
            if (auto found = Find<T>(folder, path)) {
                return found;
            }
            LogMissing(path, TypeLabel<T>(), folder);
        } catch (const Exception& error) {
            LogDamaged(path, TypeLabel<T>(), error);
        }
        return nullptr;
    }

    template <class T>
    static std::shared_ptr<T> Find(const std::string& folder, std::string_view path) {
        if (auto registered = FindRegistered(path, typeid(T))) {
            return std::static_pointer_cast<T>(registered);
        }
        if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadTextAsset(folder, path);
        } else if constexpr (std::is_same_v<T, Texture2D>) {
            return LoadTexture(folder, path);
        } else if constexpr (std::is_same_v<T, Sprite>) {
            return LoadSprite(folder, path);
        } else {
            return nullptr;
        }
    }

    static std::shared_ptr<void> FindRegistered(std::string_view path, std::type_index type);
    static void Register(std::string_view path, std::type_index type, std::shared_ptr<void> asset);
    static std::vector<std::string> ListPaths(std::string_view folder, std::type_index type, FileKind kind);
    // `folder` is the resources folder the file is read from and cached under.
    static std::shared_ptr<TextAsset> LoadTextAsset(const std::string& folder, std::string_view path);
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& folder, std::string_view path);
    static std::shared_ptr<Sprite> LoadSprite(const std::string& folder, std::string_view path);
    static void LogMissing(std::string_view path, std::string_view type, const std::string& folder);
    static void LogDamaged(std::string_view path, std::string_view type, const Exception& error);
};

} // namespace Engine
