/*
 * Keeps one folder for the process behind a mutex, asking Application for the default only while
 * none is set. List works on a copy of the folder, so the lock is not held during the directory
 * walk.
 */
#include "engine/resources/StreamingAssets.h"

#include <mutex>
#include <optional>

#include "engine/io/Directory.h"
#include "engine/loop/Application.h"

namespace Engine {

namespace {

struct StreamingState {
    std::mutex mutex;
    std::optional<std::string> root;
};

StreamingState& State() {
    static StreamingState state;
    return state;
}

} // namespace

std::string StreamingAssets::root() {
    StreamingState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.root) {
        state.root = Application::streamingAssetsPath();
    }
    return *state.root;
}

void StreamingAssets::SetRoot(std::string folder) {
    StreamingState& state = State();
    std::lock_guard lock(state.mutex);
    state.root = std::move(folder);
}

std::vector<std::string> StreamingAssets::List() {
    const std::string base = root();
    if (!Directory::Exists(base)) {
        return {};
    }
    std::vector<std::string> files = Directory::GetFiles(base, true);
    for (std::string& file : files) {
        // Cuts the folder and its separator: with base "/data/s", "/data/s/a.ogg" loses 7 + 1
        // characters; a base ending in '/' already counts it.
        file.erase(0, base.size() + (base.back() == '/' ? 0 : 1));
    }
    return files;
}

} // namespace Engine
