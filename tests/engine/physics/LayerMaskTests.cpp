/*
 * Checks the lookup between layer numbers and names in both directions, and the bit masks built
 * from names. Names are static state shared by all tests, so the fixture puts the built-in ones
 * back after each test. An unknown name gives -1, and an unnamed or out-of-range layer gives an
 * empty string.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/physics/LayerMask.h"

namespace Engine::Tests {
namespace {

class LayerMaskTest : public ::testing::Test {
protected:
    void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, NamesLayersBothWays) {
    LayerMask::SetLayerName(8, "Buildings");
    LayerMask::SetLayerName(9, "Ground");
    struct Case {
        const char* name;
        int layer;
    };
    for (const Case c : {Case{"Default", 0},
                         {"Ignore Raycast", 2},
                         {"UI", 5},
                         {"Buildings", 8},
                         {"Ground", 9},
                         {"Nope", -1},
                         {"", -1},
                         {"buildings", -1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    // Each known name sets the bit of its layer, here 1 | 256 = 257; "Nope" adds nothing.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Buildings", "Nope"}), (1 << 0) | (1 << 8));
    EXPECT_EQ(LayerMask::GetMask({}), 0);
    EXPECT_THROW(LayerMask::SetLayerName(32, "Too far"), ArgumentOutOfRangeException);

    LayerMask::SetLayerName(8, "");
    EXPECT_EQ(LayerMask::NameToLayer("Buildings"), -1);
}

} // namespace
} // namespace Engine::Tests
