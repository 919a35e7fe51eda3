#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/di/ResolveException.h"
#include "engine/di/detail/Binding.h"
#include "engine/di/detail/Construction.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"

namespace Engine {

namespace detail {
// Hands an object to the container's ownership now (FromInstance of a unique_ptr).
void Adopt(DiContainer& container, OwnedObject object);

template <class... Ts>
using FirstOf = std::tuple_element_t<0, std::tuple<Ts...>>;
} // namespace detail

// Says how a binding creates its object of type T and how long it keeps it. Returned by the Bind
// family of DiContainer; every method returns the binder, so calls chain in one statement.
template <class T>
class FromBinder {
public:
    FromBinder(DiContainer& container, detail::Binding& binding) : container(container), binding(binding) {}

    // A new T built from its Dependencies (the default whenever T can be built that way).
    FromBinder& FromNew() {
        static_assert(detail::Buildable<T>(), "FromNew(): T cannot be built from its Dependencies");
        binding.provider = [](auto& owner) {
            std::unique_ptr<T> object = owner.template Construct<T>();
            T* pointer = object.get();
            return detail::Created{pointer, detail::Own(std::move(object))};
        };
        return *this;
    }

    // An existing object; the container does not own it, which must outlive the container.
    FromBinder& FromInstance(T& instance) {
        binding.provider = [pointer = &instance](auto&) { return detail::Existing(pointer); };
        binding.scope = detail::Scope::Single;
        return *this;
    }
    FromBinder& FromInstance(T* instance) {
        if (instance == nullptr) {
            throw ArgumentNullException("FromInstance: the instance bound to '" + TypeName<T>() + "' is null");
        }
        return FromInstance(*instance);
    }
    // An existing object the container takes over and deletes when it is disposed.
    template <class U>
    requires std::is_convertible_v<U*, T*> FromBinder& FromInstance(std::unique_ptr<U> instance) {
        if (!instance) {
            throw ArgumentNullException("FromInstance: the instance bound to '" + TypeName<T>() + "' is null");
        }
        T& object = *instance;
        detail::Adopt(container, detail::Own(std::move(instance)));
        return FromInstance(object);
    }

    // The object a function returns. The function takes `DiContainer&` (the binding's container) or
    // nothing and returns std::unique_ptr<U> (the container owns it), U* or U& (it does not).
    // Returning null is an error at resolve time.
    template <class Method>
    FromBinder& FromMethod(Method method) {
        binding.provider = [method = std::move(method)](auto& owner) mutable { return Call(method, owner); };
        return *this;
    }

    // A new T added to the game object and injected before its Awake. The object owns the component.
    FromBinder& FromNewComponentOn(GameObject* gameObject) {
        static_assert(std::is_base_of_v<Component, T>, "FromNewComponentOn: T must be a component");
        binding.provider = [target = RequireObject(gameObject, "FromNewComponentOn")](auto& owner) {
            return detail::Existing(owner.template InstantiateComponent<T>(AliveOrThrow(target, "FromNewComponentOn")));
        };
        return *this;
    }
    FromBinder& FromNewComponentOn(GameObject& gameObject) { return FromNewComponentOn(&gameObject); }

    // The T already on the game object (T may be an interface); none is an error when resolved.
    FromBinder& FromComponentOn(GameObject* gameObject) {
        binding.provider = [target = RequireObject(gameObject, "FromComponentOn")](auto&) {
            GameObject* object = AliveOrThrow(target, "FromComponentOn");
            T* component = object->GetComponent<T>();
            if (component == nullptr) {
                throw ResolveException("FromComponentOn: game object '" + object->name() + "' has no '" +
                                       TypeName<T>() + "'");
            }
            return detail::Existing(component);
        };
        return *this;
    }
    FromBinder& FromComponentOn(GameObject& gameObject) { return FromComponentOn(&gameObject); }

    // A new game object named after T, in the container's default place, carrying a new injected T.
    FromBinder& FromNewComponentOnNewGameObject() {
        static_assert(std::is_base_of_v<Component, T>, "FromNewComponentOnNewGameObject: T must be a component");
        binding.provider = [](auto& owner) {
            return detail::Existing(owner.template InstantiateComponentOnNewGameObject<T>());
        };
        return *this;
    }

    // The first T in the context's hierarchy (see DiContainer::FindComponentInHierarchy).
    FromBinder& FromComponentInHierarchy() {
        binding.provider = [](auto& owner) {
            T* component = owner.template FindComponentInHierarchy<T>();
            if (component == nullptr) {
                throw ResolveException("FromComponentInHierarchy: no '" + TypeName<T>() +
                                       "' in the hierarchy of the container's context");
            }
            return detail::Existing(component);
        };
        return *this;
    }

    // The first T of a new, injected instance of the prefab.
    FromBinder& FromComponentInNewPrefab(Prefab prefab) {
        binding.provider = [prefab = std::move(prefab)](auto& owner) {
            return detail::Existing(owner.template InstantiatePrefabForComponent<T>(prefab));
        };
        return *this;
    }

    // One object for the whole container, created on first use (or at start with NonLazy).
    FromBinder& AsSingle() {
        binding.scope = detail::Scope::Single;
        return *this;
    }
    // A new object for every request.
    FromBinder& AsTransient() {
        binding.scope = detail::Scope::Transient;
        return *this;
    }
    // Created when the container starts, in binding order, before any Initialize.
    FromBinder& NonLazy() {
        binding.nonLazy = true;
        return *this;
    }
    // Only ResolveId / Id<T, "id"> with this id find the binding.
    FromBinder& WithId(std::string id) {
        binding.id = std::move(id);
        return *this;
    }

protected:
    template <class Method, class Container>
    static detail::Created Call(Method& method, Container& owner) {
        if constexpr (std::is_invocable_v<Method&, Container&>) {
            return Adapt(method(owner));
        } else {
            return Adapt(method());
        }
    }
    template <class U>
    static detail::Created Adapt(std::unique_ptr<U> object) {
        static_assert(std::is_convertible_v<U*, T*>, "FromMethod: the method must return a T");
        RequireNotNull(object.get());
        T* pointer = object.get();
        return detail::Created{pointer, detail::Own(std::move(object))};
    }
    template <class U>
    static detail::Created Adapt(U* object) {
        static_assert(std::is_convertible_v<U*, T*>, "FromMethod: the method must return a T");
        RequireNotNull(object);
        return detail::Existing(static_cast<T*>(object));
    }
    template <class U>
    static detail::Created Adapt(U& object) {
        return Adapt(&object);
    }
    static Ref<GameObject> RequireObject(GameObject* gameObject, const char* form) {
        if (gameObject == nullptr) {
            throw ArgumentNullException(std::string(form) + ": the game object for '" + TypeName<T>() + "' is null");
        }
        return Ref<GameObject>(gameObject);
    }
    static GameObject* AliveOrThrow(const Ref<GameObject>& target, const char* form) {
        GameObject* object = target.get();
        if (object == nullptr) {
            throw ResolveException(std::string(form) + ": the game object for '" + TypeName<T>() + "' was destroyed");
        }
        return object;
    }
    static void RequireNotNull(const void* object) {
        if (object == nullptr) {
            throw ResolveException("The method bound to '" + TypeName<T>() + "' returned null");
        }
    }

    DiContainer& container;
    detail::Binding& binding;
};

// Returned by Bind<Contracts...>(): binds the contracts to their first type until To<T>() names the
// concrete type that answers all of them (one shared object per binding).
template <class... Contracts>
class ContractBinder : public FromBinder<detail::FirstOf<Contracts...>> {
    using Self = detail::FirstOf<Contracts...>;
    using Base = FromBinder<Self>;

public:
    ContractBinder(DiContainer& container, detail::Binding& binding) : Base(container, binding) {
        (binding.template AddContract<Self, Contracts>(), ...);
        binding.concreteType = typeid(Self);
        binding.concreteName = &TypeName<Self>();
        if constexpr (sizeof...(Contracts) == 1 && detail::Buildable<Self>()) {
            Base::FromNew();
        }
    }

    ContractBinder& WithId(std::string id) {
        Base::WithId(std::move(id));
        return *this;
    }

    template <class T>
    FromBinder<T> To() {
        this->binding.template SetConcrete<T, Contracts...>();
        FromBinder<T> binder(this->container, this->binding);
        if constexpr (detail::Buildable<T>()) {
            binder.FromNew();
        } else {
            this->binding.provider = nullptr;
        }
        return binder;
    }
};

} // namespace Engine
