#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/di/ResolveException.h"
#include "engine/di/TypeName.h"
#include "engine/di/detail/Binding.h"
#include "engine/di/detail/Construction.h"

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
        requires std::is_convertible_v<U*, T*>
    FromBinder& FromInstance(std::unique_ptr<U> instance) {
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
        binding.provider = [method = std::move(method)](auto& owner) mutable {
            if constexpr (std::is_invocable_v<Method&, decltype(owner)>) {
                return Adapt(method(owner));
            } else {
                return Adapt(method());
            }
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
