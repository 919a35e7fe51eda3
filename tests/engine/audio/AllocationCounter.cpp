#include "tests/engine/audio/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KAVI7_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVI7_ASAN 1
#endif
#endif

#ifdef KAVI7_ASAN
// From the sanitizer's allocator interface (its header is not installed with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace Engine::Tests {

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void Note() noexcept {
    if (counting) {
        ++allocations;
    }
}

#ifdef KAVI7_ASAN
void OnMalloc(const volatile void*, std::size_t) {
    Note();
}
void OnFree(const volatile void*) {}

// The sanitizer keeps a handful of hook slots and no way to remove one: install once.
void InstallHooks() {
    static const bool installed = [] {
        __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
        return true;
    }();
    static_cast<void>(installed);
}
#else
void InstallHooks() {}
#endif

} // namespace

AllocationCounter::AllocationCounter() {
    InstallHooks();
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() {
    counting = false;
}

std::size_t AllocationCounter::count() const {
    return allocations;
}

} // namespace Engine::Tests

#ifndef KAVI7_ASAN
// Without the sanitizer's allocator, the binary's own operator new counts. Only the plain forms are
// replaced; the aligned ones keep the library's pairs.
void* operator new(std::size_t size) {
    Engine::Tests::Note();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Engine::Tests::Note();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
#endif
