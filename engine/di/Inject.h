#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Engine {

class DiContainer;

// How the container builds objects (C++ has no reflection, so a class says what it needs):
//
//   class SaveManager : public ISaveService, public IInitializable {
//   public:
//       using Dependencies = Engine::Deps<SaveConfig, ISettingsService, Optional<IStatsTracker>,
//                                         Id<Transform, "root">, All<ISaveable>, DiContainer>;
//       SaveManager(SaveConfig&, ISettingsService&, IStatsTracker*, Transform&, std::vector<ISaveable*>,
//                   DiContainer&);
//   };
//
// Each entry of Dependencies becomes one constructor argument, in order:
//   T              -> T&         (Resolve<T>(); a missing binding is an error)
//   Optional<T>    -> T*         (null when nothing is bound)
//   Id<T, "name">  -> T&         (ResolveId<T>("name"))
//   All<T>         -> std::vector<T*> (every binding of T, possibly none)
//   DiContainer    -> DiContainer& (the container that holds the binding)
// Arguments given to Instantiate<T>(args...) or to a factory's Create(args...) follow them, in order.
// A class without Dependencies is built with only those arguments. Anything else: FromMethod.
template <class... Dependencies>
struct Deps {};

template <class T>
struct Optional {};

template <class T>
struct All {};

// A string usable as a template argument: Id<Transform, "root">.
template <std::size_t N>
struct FixedString {
    constexpr FixedString(const char (&text)[N]) { std::copy_n(text, N, chars); }
    [[nodiscard]] constexpr std::string_view view() const { return {chars, N - 1}; }
    char chars[N]{};
};

template <class T, FixedString Name>
struct Id {};

// Components and other objects the container does not construct get their dependencies here.
// The container calls Inject once: for components it adds or instantiates (InstantiateComponent,
// InstantiatePrefab, the FromNewComponent... and prefab forms) before their Awake; for components
// already in a scene when its SceneContext runs, before their Start; for objects it builds, right after
// their constructor.
class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void Inject(DiContainer& container) = 0;
};

} // namespace Engine
