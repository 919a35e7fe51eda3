#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/HookToken.h"

namespace Engine {

// The registrations of one kind of callback, in the order they were added, each held by its HookToken.
// ForEach calls those registered when it starts and still registered when their turn comes, so a
// callback may add (for the next dispatch) or remove registrations, itself included. Main thread only.
template <class Callback>
class HookList {
public:
    [[nodiscard]] HookToken Add(Callback callback) {
        auto entry = std::make_shared<Entry>();
        entry->callback = std::move(callback);
        entries.push_back(entry);
        return HookToken(std::weak_ptr<detail::HookEntry>(entry));
    }

    template <class Call>
    void ForEach(Call&& call) {
        const std::vector<std::shared_ptr<Entry>> snapshot = entries;
        for (const auto& entry : snapshot) {
            if (entry->active) {
                call(entry->callback);
            }
        }
        std::erase_if(entries, [](const auto& entry) { return !entry->active; });
    }

private:
    struct Entry : detail::HookEntry {
        Callback callback;
    };
    std::vector<std::shared_ptr<Entry>> entries;
};

} // namespace Engine
