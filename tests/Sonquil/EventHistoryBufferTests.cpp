/*
 * Fills small history buffers past their capacity and reads them back by age, index 0 being the
 * oldest record still held. It also checks that the enabled switch is independent of the contents,
 * and that ContextNameOf gives a usable text for an object, a component and null.
 */
#include <gtest/gtest.h>

#include "Sonquil/EventHistoryBuffer.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Sonquil::Tests {

EventRecord Named(std::string message) {
    EventRecord record;
    record.message = std::move(message);
    return record;
}

// With room for three, "d" replaces "a", so index 0 moves on to "b". The count stops at 3 while
// TotalAdded goes on to 4.
TEST(EventHistoryBuffer, OverwritesTheOldestOnceFull) {
    EventHistoryBuffer history(3);
    for (const char* m : {"a", "b", "c", "d"}) {
        history.Add(Named(m));
    }
    EXPECT_EQ(history.count(), 3);
    EXPECT_TRUE(history.IsFull());
    EXPECT_EQ(history.TotalAdded(), 4);
    EXPECT_EQ(history.Get(0).message, "b");
    EXPECT_EQ(history.Get(1).message, "c");
    EXPECT_EQ(history.Get(2).message, "d");
    EXPECT_THROW((void)history.Get(3), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW((void)history.Get(-1), Engine::ArgumentOutOfRangeException);
}

TEST(EventHistoryBuffer, IgnoresAddsWhileDisabledAndKeepsTheSwitchOnClear) {
    EventHistoryBuffer history(2);
    history.SetEnabled(false);
    // A refused record leaves no trace: it does not raise the running total either.
    history.Add(Named("lost"));
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(history.TotalAdded(), 0);
    history.SetEnabled(true);
    history.Add(Named("a"));
    history.Add(Named("b"));
    history.Add(Named("c"));
    history.SetEnabled(false);
    // Clearing after a wrap must also reset the position of the oldest record, or "x" below would
    // not be at index 0. The switch stays off.
    history.Clear();
    EXPECT_FALSE(history.Enabled());
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(history.TotalAdded(), 0);
    history.SetEnabled(true);
    history.Add(Named("x"));
    EXPECT_EQ(history.Get(0).message, "x");
    EXPECT_THROW(EventHistoryBuffer(0), Engine::ArgumentOutOfRangeException);
}

// Adds nothing of its own; it is there because creating game objects needs the runtime fixture.
class ContextNameTest : public Engine::Tests::RuntimeTest {};

TEST_F(ContextNameTest, NamesComponentsByTheirObjectAndTheDeadByNothing) {
    Engine::Object plain("plain");
    EXPECT_EQ(ContextNameOf(&plain), "plain");
    Engine::GameObject* owner = Engine::GameObject::Create("Radio");
    // A component is named after the object that owns it.
    EXPECT_EQ(ContextNameOf(&owner->transform()), "Radio");
    EXPECT_EQ(ContextNameOf(nullptr), "");
    Engine::DestroyImmediate(owner);
}

} // namespace Sonquil::Tests
