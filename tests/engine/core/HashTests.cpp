/*
 * Pins the hash functions to known values: the static_asserts stop the build when a 32- or 64-bit
 * result moves, and the run-time tests tie Seed and StableHash to those same functions.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Hash.h"

using namespace Engine;

// Published FNV-1a test vectors: any change here would change every stored key and seeded world.
static_assert(Hash::Fnv1a32("") == 0x811c9dc5u);
static_assert(Hash::Fnv1a32("a") == 0xe40c292cu);
static_assert(Hash::Fnv1a32("foobar") == 0xbf9cf968u);
static_assert(Hash::Fnv1a64("") == 0xcbf29ce484222325ull);
static_assert(Hash::Fnv1a64("a") == 0xaf63dc4c8601ec8cull);
static_assert(Hash::Fnv1a64("foobar") == 0x85944171f73967e8ull);

TEST(Hash, SeedIsTheSignedFormOfThe32BitHash) {
    EXPECT_EQ(Hash::Seed("foobar"), static_cast<int>(0xbf9cf968u));
    EXPECT_LT(Hash::Seed("foobar"), 0);
}

TEST(Hash, HashesEveryByteIncludingNonAscii) {
    EXPECT_NE(Hash::Fnv1a32(std::string("a\0b", 3)), Hash::Fnv1a32("ab"));
    EXPECT_NE(Hash::Fnv1a32("\xc3\xa9"), Hash::Fnv1a32("\xc3\xa8"));
    EXPECT_EQ(StableHash<std::string>{}("foobar"), Hash::Fnv1a64("foobar"));
    // -1 widens through its 32-bit pattern, giving 0xffffffff; sign extension would fill the upper
    // half as well.
    EXPECT_EQ(StableHash<int>{}(-1), 0xffffffffull);
}
