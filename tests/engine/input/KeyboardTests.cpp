/*
 * Checks how simulated key events turn into per-frame key state: held, went down, went up and
 * typed text. Events queue up until Frame applies them, so the tests send input, run a frame and
 * then read the shared Keyboard::current(). Edges and text last for that one frame, which is why
 * many tests run a further frame to see them vanish. The final test needs no frames, as it covers
 * only key names, usage codes and the lookup of controls.
 */
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/input/Key.h"
#include "engine/input/Keyboard.h"
#include "tests/engine/input/InputTestFixture.h"

namespace Engine::Tests {
namespace {

using KeyboardTest = InputTest;

// The defaulted comparison lets a test check the three flags together, so an unexpected extra edge
// fails as surely as a missing one.
struct Edges {
    bool pressed, down, up;
    bool operator==(const Edges&) const = default;
};

// The values are matched to the fields by position, so their order here must stay held, down, up.
Edges Read(Key key) {
    const KeyControl& k = Keyboard::current()[key];
    return {k.isPressed(), k.wasPressedThisFrame(), k.wasReleasedThisFrame()};
}

// One full key cycle: the down edge shows for a single frame, the held state lasts until the
// release, and the up edge again shows for a single frame.
TEST_F(KeyboardTest, EdgesLastExactlyOneFrame) {
    VirtualInput::Press(Key::Space);
    EXPECT_EQ(Read(Key::Space), (Edges{false, false, false})) << "nothing changes before the next update";
    Frame();
    EXPECT_EQ(Read(Key::Space), (Edges{true, true, false}));
    Frame();
    EXPECT_EQ(Read(Key::Space), (Edges{true, false, false}));
    VirtualInput::Release(Key::Space);
    Frame();
    EXPECT_EQ(Read(Key::Space), (Edges{false, false, true}));
    Frame();
    EXPECT_EQ(Read(Key::Space), (Edges{false, false, false}));
}

// Both events fall into one frame, so the key ends up not held, yet both edges are set. A tap
// shorter than a frame is therefore not lost to code that looks only at edges.
TEST_F(KeyboardTest, PressAndReleaseInOneFrameShowBothEdges) {
    VirtualInput::Press(Key::M);
    VirtualInput::Release(Key::M);
    Frame();
    EXPECT_EQ(Read(Key::M), (Edges{false, true, true}));
    Frame();
    EXPECT_EQ(Read(Key::M), (Edges{false, false, false}));
}

// An edge needs a real change of state. A down for a held key and a second up for a released key
// change nothing and give no further edge.
TEST_F(KeyboardTest, RepeatsAndDuplicateEventsAreNoPresses) {
    VirtualInput::Press(Key::F7);
    Frame();
    VirtualInput::Repeat(Key::F7);
    VirtualInput::Press(Key::F7); // a second down without the repeat flag, as some drivers send
    Frame();
    EXPECT_EQ(Read(Key::F7), (Edges{true, false, false}));
    VirtualInput::Release(Key::F7);
    VirtualInput::Release(Key::F7);
    Frame();
    EXPECT_EQ(Read(Key::F7), (Edges{false, false, true}));
    // A repeat of a key that is up (focus came back while it was held) does not press it either.
    VirtualInput::Repeat(Key::F7);
    Frame();
    EXPECT_EQ(Read(Key::F7), (Edges{false, false, false}));
}

// Losing focus acts like a release of the held keys, but it is queued like other input: right
// after the call W still reads as pressed, and the up edge appears with the next frame.
TEST_F(KeyboardTest, LosingFocusReleasesHeldKeysInTheNextFrame) {
    VirtualInput::Press(Key::W);
    VirtualInput::Press(Key::LeftShift);
    Frame();
    VirtualInput::LoseFocus();
    EXPECT_TRUE(Keyboard::current()[Key::W].isPressed());
    Frame();
    EXPECT_EQ(Read(Key::W), (Edges{false, false, true}));
    EXPECT_EQ(Read(Key::LeftShift), (Edges{false, false, true}));
    EXPECT_FALSE(Keyboard::current().shiftKey().isPressed());
    // No key-up ever arrives for those keys (they went up in another window); nothing sticks.
    VirtualInput::GainFocus();
    Frame();
    EXPECT_EQ(Read(Key::W), (Edges{false, false, false}));
}

// The shared control is down while at least one side is. Letting go of the left key leaves it
// pressed, and its up edge comes only with the second release.
TEST_F(KeyboardTest, EitherSideModifiersFeedTheSharedKeys) {
    VirtualInput::Press(Key::LeftCtrl);
    VirtualInput::Press(Key::RightCtrl);
    Frame();
    EXPECT_TRUE(Keyboard::current().ctrlKey().wasPressedThisFrame());
    VirtualInput::Release(Key::LeftCtrl);
    Frame();
    EXPECT_TRUE(Keyboard::current().ctrlKey().isPressed()) << "the right one is still held";
    VirtualInput::Release(Key::RightCtrl);
    Frame();
    EXPECT_TRUE(Keyboard::current().ctrlKey().wasReleasedThisFrame());
}

// Each Type call reaches the listeners as its own piece, while textThisFrame joins the pieces:
// "Sü" and "d" are heard as two strings but read as "Süd".
TEST_F(KeyboardTest, TypedTextArrivesInOrderForOneFrame) {
    std::vector<std::string> heard;
    (void)Keyboard::current().onTextInput.Add([&](const std::string& text) { heard.push_back(text); });
    VirtualInput::Type("Sü");
    VirtualInput::Type("d");
    Frame();
    EXPECT_EQ(Keyboard::current().textThisFrame(), "Süd");
    EXPECT_EQ(heard, (std::vector<std::string>{"Sü", "d"}));
    Frame();
    EXPECT_EQ(Keyboard::current().textThisFrame(), "");
    // The handler holds a reference to the local vector, and the keyboard outlives this test, so
    // it must be removed before the vector goes.
    Keyboard::current().onTextInput.Clear();
}

TEST(Keyboard, KeyNamesAndUsagesRoundTrip) {
    // Counting from 1 leaves value 0 out of the round trip. A name or usage shared by two keys
    // would fail here, since it could lead back to only one of them.
    for (int k = 1; k < KeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        SCOPED_TRACE(std::string(KeyName(key)));
        EXPECT_EQ(KeyFromName(KeyName(key)), key);
        EXPECT_EQ(KeyFromUsage(KeyUsage(key)), key);
    }
    // Name lookup ignores case. A failed lookup differs by source: an unknown name gives no value,
    // an unknown usage gives Key::None.
    EXPECT_EQ(KeyFromName("LEFTSHIFT"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("nope"), std::nullopt);
    EXPECT_EQ(KeyFromUsage(-1), Key::None);
    EXPECT_EQ(KeyFromUsage(100000), Key::None);
    // Key::None has no control, so asking for one is an error rather than a key that is never
    // pressed.
    EXPECT_THROW((void)Keyboard::current()[Key::None], ArgumentOutOfRangeException);
}

} // namespace
} // namespace Engine::Tests
