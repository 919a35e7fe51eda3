// The file store's load of a damaged save: arbitrary file contents give a dictionary, or a clean error
// and the Damaged status, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Ostran.Core/storage/FileStore.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("kavi7-fuzz-store-" + std::to_string(::getpid()))).string();
    static const Ostran::Core::FileStore store(folder);
    Engine::Debug::SetEchoToStderr(false);
    {
        std::ofstream file(store.GetPath("", "save.k7"), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Ostran::Core::LoadStatus status{};
    try {
        (void)store.LoadDictionary("", "save.k7", &status);
    } catch (const Engine::Exception&) {
        if (status != Ostran::Core::LoadStatus::Damaged) {
            __builtin_trap();
        }
    }
    return 0;
}
