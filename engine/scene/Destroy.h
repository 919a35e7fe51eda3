#pragma once

namespace Engine {

class Object;

// Destroys a game object (with its hierarchy) or a component at the end of the frame's update loop
// (Lifecycle::FlushDestroys, before rendering). Until then the object stays alive and usable; from then
// on every Ref to it reads null. Destroying twice is harmless; destroying a Transform logs an error (destroy
// its game object instead).
// For a hierarchy, OnDisable runs on every enabled behaviour first, then OnDestroy on every behaviour
// that was awoken, each pass in hierarchy pre-order (the object, then its children); the objects stay
// readable throughout and are freed afterwards.
void Destroy(Object* object);

// Like Destroy, at once: OnDisable then OnDestroy run before it returns and the object is freed. Never
// use a pointer to it afterwards.
void DestroyImmediate(Object* object);

} // namespace Engine
