#pragma once

#include <memory>
#include <string>

namespace Engine {

namespace detail {
// Shared between an object and every Ref to it; outlives the object so that a Ref can tell it died.
struct Liveness {
    bool alive = true;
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

    [[nodiscard]] const std::string& name() const { return objectName; }
    void SetName(std::string name) { objectName = std::move(name); }
    [[nodiscard]] int GetInstanceID() const { return instanceId; }

    // False once the object was destroyed (or marked destroyed while its teardown runs).
    [[nodiscard]] bool IsAlive() const { return liveness->alive; }
    [[nodiscard]] const std::shared_ptr<detail::Liveness>& Liveness() const { return liveness; }

protected:
    // Every Ref to this object reads as null from now on. Idempotent.
    void MarkDestroyed() { liveness->alive = false; }

private:
    std::string objectName;
    int instanceId;
    std::shared_ptr<detail::Liveness> liveness;
};

// True when the object exists and has not been destroyed: the platform's implicit bool of an object.
[[nodiscard]] inline bool IsAlive(const Object* object) {
    return object != nullptr && object->IsAlive();
}

} // namespace Engine
