#pragma once

#include <memory>
#include <string>

namespace Engine {

namespace detail {
// Shared between an object and every Ref to it; outlives the object so that a Ref can tell it died.
struct Liveness {
    bool alive = true;
    bool named = false; // an ObjectCore with a name of its own (see Object's constructors)
};

// What an object keeps out of line, in the same allocation as its liveness block: the object's own share
// of the block and, for objects that own their name, the name. Objects are the bulk of a scene and a frame
// walks them by the thousand, so the object itself stays a vptr, one pointer and its id, and a script's
// fields share a cache line with the engine's. The block lives on after the object for the Refs still
// watching it; it comes from a pool of its own (detail/SlotPool.h), since a city makes and frees them by
// the hundred thousand.
struct ObjectCore : Liveness {
    std::shared_ptr<Liveness> self; // emptied when the object goes
};

struct NamedObjectCore : ObjectCore {
    std::string name;
};
} // namespace detail

// Base of every engine object (game objects, components, assets). An object has a name, an instance id
// unique for the run, and a liveness block that Ref<T> watches: once the object is destroyed every Ref
// to it reads as null, like the platform's objects compare equal to null.
class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Valid until the object is renamed or destroyed.
    [[nodiscard]] virtual const std::string& name() const;
    virtual void SetName(std::string name);
    [[nodiscard]] int GetInstanceID() const { return instanceId; }

    // False once the object was destroyed (or marked destroyed while its teardown runs).
    [[nodiscard]] bool IsAlive() const { return core == nullptr || core->alive; }
    // Made by the first call for an object without a name of its own (most components are never
    // watched by a Ref); main thread, as every engine object is.
    [[nodiscard]] const std::shared_ptr<detail::Liveness>& Liveness() const;

protected:
    // For a kind of object whose name is another's (a component's is its game object's): it keeps no name
    // of its own and must override name() and SetName().
    struct BorrowedName {};
    explicit Object(BorrowedName);

    // Every Ref to this object reads as null from now on. Idempotent.
    void MarkDestroyed();

private:
    // Null while an object without a name of its own is alive and unwatched (see Liveness()).
    mutable detail::ObjectCore* core;
    // Last, so that a derived class's first small fields fill the padding after it.
    int instanceId;
};

// True when the object exists and has not been destroyed: the platform's implicit bool of an object.
[[nodiscard]] inline bool IsAlive(const Object* object) {
    return object != nullptr && object->IsAlive();
}

} // namespace Engine
