#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/text/Font.h"

namespace Engine {
namespace {

// Something with static lifetime made before the first font (as the scene store is) and still holding a
// font at exit lets go of it after everything made later is gone; its faces must still close cleanly.
[[noreturn]] void ExitWhileAnEarlierStaticHoldsAFont() {
    static std::shared_ptr<Font> held;
    try {
        held = Font::Default();
    } catch (const IOException&) {
        std::exit(0); // no fonts on this machine: nothing to close
    }
    std::exit(0);
}

TEST(FontFaceDeathTest, FacesCloseAfterTheFontsAreReleasedAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no font was opened before
    EXPECT_EXIT(ExitWhileAnEarlierStaticHoldsAFont(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Engine
