/*
 * Checks the callable wrapper that tweens write their values through, first by itself and then
 * inside running tweens. The stand-alone tests call a setter directly and read back what it wrote,
 * covering moves, empty sources and heap-held captures; a shared_ptr's use count shows when a
 * capture is destroyed. The fixture tests hand lambdas, a std::function and plain function
 * pointers to TweenManager and advance time with Step. WriteGlobal and its global serve both
 * groups, so the written value can carry over from one test to the next.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/detail/DirectSetter.h"
#include "tests/engine/support/TweenFixture.h"

namespace Engine {
namespace {

using detail::DirectSetter;

// A plain function pointer cannot capture a target, so its result has to land in a global.
float lastWritten = 0.f;
void WriteGlobal(float value) {
    lastWritten = value;
}

TEST(DirectSetterTest, CallsEveryKindOfCallable) {
    float target = 0.f;
    DirectSetter<float> byReference([&target](float v) { target = v; });
    byReference(2.5f);
    EXPECT_EQ(target, 2.5f);

    DirectSetter<float> byFunction(&WriteGlobal);
    byFunction(4.f);
    EXPECT_EQ(lastWritten, 4.f);

    // Too big to sit inline: kept on the heap, still called with the value.
    const std::string prefix = "value ";
    std::string written;
    // The cast to int keeps the text short: std::to_string(7.f) would give "7.000000".
    DirectSetter<float> bigCapture(
        [prefix, &written](float v) { written = prefix + std::to_string(static_cast<int>(v)); });
    bigCapture(7.f);
    EXPECT_EQ(written, "value 7");

    // Other parameter and return types, as std::function accepted them.
    double wide = 0.0;
    // The bool result is simply dropped. 1.5 has an exact binary form, so widening it to double
    // still compares equal.
    DirectSetter<float> byConstReference([&wide](const float& v) {
        wide = v;
        return true;
    });
    byConstReference(1.5f);
    EXPECT_EQ(wide, 1.5);
}

TEST(DirectSetterTest, StateOfAMutableSetterSurvivesMoves) {
    int seen = 0;
    // The counter lives inside the lambda, so it reaches 3 only if both moves carry it along: 1 in
    // counting, 2 in moved, 3 in assigned.
    DirectSetter<float> counting([&seen, calls = 0](float) mutable { seen = ++calls; });
    counting(0.f);
    DirectSetter<float> moved(std::move(counting));
    moved(0.f);
    DirectSetter<float> assigned;
    assigned = std::move(moved);
    assigned(0.f);
    EXPECT_EQ(seen, 3);
}

TEST(DirectSetterTest, EmptySettersThrowInsteadOfCrashing) {
    // A null function pointer, an empty std::function, a default-constructed setter and a
    // moved-from one must all fail in the same way when called.
    void (*nullFunction)(float) = nullptr;
    DirectSetter<float> fromNull(nullFunction);
    EXPECT_THROW(fromNull(1.f), std::bad_function_call);
    DirectSetter<float> fromEmpty{std::function<void(float)>()};
    EXPECT_THROW(fromEmpty(1.f), std::bad_function_call);
    DirectSetter<float> unset;
    EXPECT_THROW(unset(1.f), std::bad_function_call);
    DirectSetter<float> source([](float) {});
    DirectSetter<float> taker(std::move(source));
    taker(1.f);
    EXPECT_THROW(source(1.f), std::bad_function_call); // NOLINT(bugprone-use-after-move): left empty on purpose
    // A moved-from setter can be filled again; the callable returns to source and taker becomes
    // the empty one.
    source = std::move(taker);
    EXPECT_THROW(taker(1.f), std::bad_function_call); // NOLINT(bugprone-use-after-move)
    source(1.f);
}

TEST(DirectSetterTest, HeapSetterIsFreedOnceWhateverHappensToIt) {
    // The count is one for this local plus one for each live capture, so it exposes both a leaked
    // capture and one released twice.
    auto owner = std::make_shared<int>(0);
    {
        DirectSetter<float> first([owner](float v) { *owner = static_cast<int>(v); });
        EXPECT_EQ(owner.use_count(), 2);
        DirectSetter<float> second(std::move(first));
        DirectSetter<float> third([owner](float) {});
        EXPECT_EQ(owner.use_count(), 3);
        third = std::move(second); // drops third's own capture, takes over first's
        EXPECT_EQ(owner.use_count(), 2);
        third(3.f);
        EXPECT_EQ(*owner, 3);
    }
    EXPECT_EQ(owner.use_count(), 1);
}

class DirectSetterTweenTest : public Tests::TweenFixture {};

TEST_F(DirectSetterTweenTest, TweensWriteThroughEverySetterForm) {
    float byLambda = 0.f;
    float byStdFunction = 0.f;
    std::function<void(float)> stored = [&byStdFunction](float v) { byStdFunction = v; };
    auto owner = std::make_shared<float>(0.f);
    TweenManager::To([&] { return byLambda; }, [&byLambda](float v) { byLambda = v; }, 1.f, 1.f).SetEase(Ease::Linear);
    TweenManager::To([&] { return byStdFunction; }, stored, 1.f, 1.f).SetEase(Ease::Linear);
    TweenManager::To([owner] { return *owner; }, [owner](float v) { *owner = v; }, 1.f, 1.f).SetEase(Ease::Linear);
    TweenManager::CreateValue<float>([&] { return lastWritten; }, &WriteGlobal, 1.f, 1.f).SetEase(Ease::Linear);
    // The first test can leave 4 here, and starting from 4 the halfway value would be 2.5 instead
    // of 0.5. Resetting after the tween is created still works because the start value is not
    // taken before the first Step.
    lastWritten = 0.f;
    Step(0.5f);
    EXPECT_FLOAT_EQ(byLambda, 0.5f);
    EXPECT_FLOAT_EQ(byStdFunction, 0.5f);
    EXPECT_FLOAT_EQ(*owner, 0.5f);
    EXPECT_FLOAT_EQ(lastWritten, 0.5f);
    EXPECT_EQ(owner.use_count(), 3); // the getter's and the setter's captures
    Step(0.5f);
    EXPECT_FLOAT_EQ(*owner, 1.f);
    EXPECT_EQ(owner.use_count(), 1); // the finished tween let go of both
}

TEST_F(DirectSetterTweenTest, AnEmptySetterDropsItsTweenWithALog) {
    LogCapture log;
    void (*nullFunction)(float) = nullptr;
    float value = 0.f;
    // This tween is created before the good one, so its exception must not stop the rest of the
    // same update from running.
    Tween broken = TweenManager::To([] { return 0.f; }, nullFunction, 1.f, 1.f);
    Tween fine =
        TweenManager::To([&] { return value; }, [&value](float v) { value = v; }, 1.f, 1.f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FALSE(broken.IsActive());
    EXPECT_TRUE(log.Contains(LogType::Exception, "bad_function_call"));
    EXPECT_TRUE(fine.IsActive());
    EXPECT_FLOAT_EQ(value, 0.5f);
}

} // namespace
} // namespace Engine
