/*
 * Tests a callable wrapper that keeps small targets inside itself and larger ones on the heap.
 * CheckLifetimes runs one sequence of copies, moves and assignments for both kinds, with a counter
 * that each Counted raises when constructed and lowers when destroyed, so the number alive is
 * known at each step. The other tests cover argument passing and calls on an empty wrapper.
 */
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/detail/InlineFunction.h"

namespace Engine::detail {
namespace {

// Counts the copies of a callable alive, so that a leak or a double destruction shows.
struct Counted {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    Counted(const Counted& other) : alive(other.alive) { ++*alive; }
    Counted(Counted&& other) noexcept : alive(other.alive) { ++*alive; }
    ~Counted() { --*alive; }
    // With assignment deleted, a wrapper cannot assign one held callable to another; it has to end
    // the old one and construct or take over the new.
    Counted& operator=(const Counted&) = delete;
    int* alive;
};

template <std::size_t Padding>
struct CountingAdder {
    Counted counted;
    std::array<char, Padding> padding{};
    int operator()(int value) const { return value + 1; }
};

using Small = CountingAdder<1>;
using Large = CountingAdder<64>;
using Function = InlineFunction<int(int)>;

// Guards the lifetime test: if the inline room changed so that both types were stored alike, one
// of the two paths would go untested.
static_assert(Function::FitsInline<Small>());
static_assert(!Function::FitsInline<Large>());

template <class F>
void CheckLifetimes(const char* name) {
    SCOPED_TRACE(name);
    int alive = 0;
    {
        Function original(F{Counted(&alive)});
        EXPECT_EQ(alive, 1);
        Function copy(original);
        EXPECT_EQ(alive, 2);
        Function moved(std::move(copy));
        // The move leaves the count at 2, so the source no longer holds a callable.
        EXPECT_EQ(alive, 2);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved(1), 2);
        Function assigned;
        assigned = original;
        EXPECT_EQ(alive, 3);
        assigned = std::move(moved);
        // The copy that assigned held is destroyed and the one from moved takes its place: 3
        // becomes 2.
        EXPECT_EQ(alive, 2);
        const Function& same = assigned;
        assigned = same; // self-assignment keeps the callable
        EXPECT_EQ(assigned(41), 42);
        EXPECT_EQ(original(0), 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(InlineFunction, CopiesMovesAndDestroysEachCallableOnceInsideOrOnTheHeap) {
    CheckLifetimes<Small>("kept inside");
    CheckLifetimes<Large>("kept on the heap");
}

struct Target {
    int calls = 0;
    void Hit(std::string& out, int times) {
        calls += times;
        out += "hit";
    }
};

TEST(InlineFunction, ForwardsReferencesAndCallsMemberBindings) {
    Target target;
    InlineFunction<void(std::string&, int)> call =
        [object = &target, method = &Target::Hit](std::string& out, int times) { (object->*method)(out, times); };
    std::string out;
    call(out, 3);
    EXPECT_EQ(out, "hit");
    EXPECT_EQ(target.calls, 3);

    auto owned = std::make_unique<int>(7);
    // A unique_ptr cannot be copied, so this compiles only if the wrapper moves by-value arguments
    // through to the target.
    InlineFunction<int(std::unique_ptr<int>)> take = [](std::unique_ptr<int> value) { return *value; };
    EXPECT_EQ(take(std::move(owned)), 7);
}

TEST(InlineFunction, CallingAnEmptyOneThrows) {
    InlineFunction<void()> empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty(), std::bad_function_call);
    InlineFunction<void()> wrapsEmpty = std::function<void()>{};
    EXPECT_THROW(wrapsEmpty(), std::bad_function_call);
}

} // namespace
} // namespace Engine::detail
