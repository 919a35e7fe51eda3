#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

namespace Engine {
class DiContainer;
} // namespace Engine

namespace Engine::detail {

// Turns a pointer to the binding's concrete type into a pointer to one of its contract types.
using Caster = void* (*)(void*);

template <class Concrete, class Contract>
void* CastTo(void* concrete) {
    return static_cast<Contract*>(static_cast<Concrete*>(concrete));
}

// Type-erased owner of an object the container created.
using OwnedObject = std::unique_ptr<void, void (*)(void*)>;

template <class T>
OwnedObject Own(std::unique_ptr<T> object) {
    return OwnedObject(object.release(), [](void* pointer) { delete static_cast<T*>(pointer); });
}

inline OwnedObject NotOwned() {
    return OwnedObject(nullptr, [](void*) {});
}

// What a provider hands back: the object as a pointer to the concrete type, its owner when the
// container is to own it, and for engine objects (components) the block that tells whether it still lives.
struct Created {
    void* object = nullptr;
    OwnedObject owner = NotOwned();
    std::shared_ptr<Liveness> liveness;
};

template <class T>
Created Existing(T* object) {
    Created created{object};
    if constexpr (std::is_base_of_v<Object, T>) {
        created.liveness = static_cast<const Object*>(object)->Liveness();
    }
    return created;
}

enum class Scope { Transient, Single };

struct Contract {
    std::type_index type;
    const std::string* name;
    Caster cast = nullptr; // null while the concrete type cannot be converted (Bind<A, B>() before To<T>())
};

// One Bind statement: the contract types it answers, how it creates its object, and its scope.
struct Binding {
    std::vector<Contract> contracts;
    std::string id;
    std::type_index concreteType = typeid(void);
    const std::string* concreteName = nullptr;
    Scope scope = Scope::Transient;
    bool nonLazy = false;
    std::function<Created(DiContainer&)> provider; // empty when the binding says nothing about creation
    void* single = nullptr;                        // the object of a Single binding once created
    std::shared_ptr<Liveness> singleLiveness;      // set when that object is an engine object
    bool building = false;                         // true while its object is being created (cycles)
    void* startObject = nullptr; // the object Start made or drove first; transient bindings reuse it there

    [[nodiscard]] const Contract* Find(std::type_index type) const {
        for (const Contract& contract : contracts) {
            if (contract.type == type) {
                return &contract;
            }
        }
        return nullptr;
    }

    // Adds C unless already present; the caster is set when Concrete converts to C.
    template <class Concrete, class C>
    void AddContract() {
        if (Find(typeid(C)) != nullptr) {
            return;
        }
        Caster cast = nullptr;
        if constexpr (std::is_convertible_v<Concrete*, C*>) {
            cast = &CastTo<Concrete, C>;
        }
        contracts.push_back(Contract{typeid(C), &TypeName<C>(), cast});
    }

    // Makes Concrete the binding's object type and points every contract at it.
    template <class Concrete, class... Cs>
    void SetConcrete() {
        static_assert((std::is_convertible_v<Concrete*, Cs*> && ...),
                      "To<T>(): T must derive from every bound contract type");
        concreteType = typeid(Concrete);
        concreteName = &TypeName<Concrete>();
        ((ContractOf<Cs>().cast = &CastTo<Concrete, Cs>), ...);
    }

private:
    template <class C>
    Contract& ContractOf() {
        for (Contract& contract : contracts) {
            if (contract.type == typeid(C)) {
                return contract;
            }
        }
        contracts.push_back(Contract{typeid(C), &TypeName<C>(), nullptr});
        return contracts.back();
    }
};

// The names of the types being built right now, outermost first, for error messages. Main thread only.
std::vector<const std::string*>& BuildChain();

// Puts a type on the build chain for the duration of its construction.
class BuildScope {
public:
    explicit BuildScope(const std::string& name) { BuildChain().push_back(&name); }
    ~BuildScope() { BuildChain().pop_back(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

} // namespace Engine::detail
