/*
 * Drives a list of callbacks whose membership is held by tokens: Add hands back a HookToken,
 * ForEach visits what is still registered, and resetting or destroying the token takes the
 * callback out. The tests log calls in a vector, so order and absence both show, for plain
 * dispatches, for changes made during one, and for a token left after its list is gone.
 */
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HookList.h"
#include "engine/core/HookToken.h"

namespace Engine {
namespace {

using Callbacks = HookList<std::function<void()>>;

TEST(HookList, CallsInOrderWhileTheTokensLive) {
    Callbacks list;
    std::vector<int> calls;
    HookToken first = list.Add([&] { calls.push_back(1); });
    const HookToken second = list.Add([&] { calls.push_back(2); });
    list.ForEach([](const auto& callback) { callback(); });
    first.Reset();
    EXPECT_FALSE(first.IsRegistered());
    EXPECT_TRUE(second.IsRegistered());
    list.ForEach([](const auto& callback) { callback(); });
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    {
        const HookToken scoped = list.Add([&] { calls.push_back(3); });
    }
    list.ForEach([](const auto& callback) { callback(); });
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2, 2}));
}

TEST(HookList, ACallbackMayRemoveOthersOrAddForTheNextDispatch) {
    Callbacks list;
    std::vector<int> calls;
    HookToken second;
    HookToken added;
    const HookToken first = list.Add([&] {
        calls.push_back(1);
        second.Reset(); // removed before its turn: not called
        // Keeps the second dispatch from adding once more; the callback added during the first one
        // then logs 3, giving 1, 1, 3.
        if (!added.IsRegistered()) {
            added = list.Add([&] { calls.push_back(3); });
        }
    });
    second = list.Add([&] { calls.push_back(2); });
    list.ForEach([](const auto& callback) { callback(); });
    EXPECT_EQ(calls, (std::vector<int>{1}));
    list.ForEach([](const auto& callback) { callback(); });
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
}

TEST(HookList, ATokenOutlivingItsListIsHarmless) {
    HookToken token;
    {
        Callbacks list;
        token = list.Add([] {});
        EXPECT_TRUE(token.IsRegistered());
    }
    EXPECT_FALSE(token.IsRegistered());
    token.Reset();
}

} // namespace
} // namespace Engine
