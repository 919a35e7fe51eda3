/*
 * Checks how a content entry's text parameters become typed values and then overrides on a volume
 * profile. A ContentParameter parses its text by its declared type, BuildValueMap gathers the
 * results by key, and CreateRuntimeCopy applies them to a new profile, finding textures by name in
 * a DefinitionRegistry. Malformed numbers, unknown types, wrong kinds and missing textures each
 * have their own outcome, and the tests pin these down.
 */
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ContentEntry.h"
#include "Ostrane.Kavi7/city/DefinitionRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/io/XmlRecord.h"
#include "engine/render/post/Bloom.h"
#include "engine/render/post/ColorLookup.h"
#include "engine/render/post/VolumeProfile.h"

using namespace Ostrane::Kavi7::City;

TEST(ContentParameter, ValuesParseTheSameInEveryLocale) {
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German writes the decimal separator as a comma. A parser that followed the locale would read
    // "0,5" as 0.5 and stop at the point in "0.5"; the cases expect the opposite.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        const char* type;
        const char* text;
        ContentValue expected;
    };
    // Text that does not parse as a whole gives the type's zero and no error: "4.5" as an int is
    // 0, not 4, and 99999999999, beyond the largest 32-bit int of 2147483647, is 0 and not
    // clamped. Numbers may have spaces around them, while strings keep theirs.
    const Case cases[] = {
        {"float", " 0.5 ", 0.5f},
        {"float", "-1.25e1", -12.5f},
        {"float", "0,5", 0.f},
        {"float", "", 0.f},
        {"color", "#FF0000", Engine::Color(1.f, 0.f, 0.f, 1.f)},
        {"color", "not a colour", Engine::Color(0.f, 0.f, 0.f, 0.f)},
        {"string", " as is ", std::string(" as is ")},
        {"int", " -42 ", -42},
        {"int", "4.5", 0},
        {"int", "99999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.text + "'");
        const ContentParameter parameter{.key = "k", .type = c.type, .value = c.text};
        EXPECT_EQ(parameter.GetValue(), c.expected);
    }
    // The locale belongs to the whole process, so the tests that run afterwards would inherit it.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(ContentParameter, AnUnknownTypeNamesTheKey) {
    // The value itself would parse; the type is what fails. Unlike a malformed number this throws,
    // and the message has to name the key.
    const ContentParameter parameter{.key = "bloom.intensity", .type = "double", .value = "1"};
    try {
        (void)parameter.GetValue();
        FAIL() << "no error";
    } catch (const Engine::FormatException& error) {
        EXPECT_NE(std::string(error.what()).find("bloom.intensity"), std::string::npos);
    }
}

TEST(ContentEntry, ValueMapKeepsTheLaterKeyAndLeavesOutUnknownTypes) {
    const auto entry = Engine::XmlRecord::Read<ContentEntry>(
        R"(<ContentEntry id="warm"><parameters>
             <Parameter key="a" type="float" value="1"/>
             <Parameter key="b" type="vector" value="1,2"/>
             <Parameter key="c" type="float" value="x"/>
             <Parameter key="a" type="int" value="3"/>
           </parameters></ContentEntry>)",
        "fixture");
    // Has to exist before BuildValueMap runs, or the error about the vector type would not be
    // captured.
    Engine::LogCapture log;
    const auto values = entry.BuildValueMap();
    // Four parameters leave two values: b is dropped for its type, c becomes 0 because "x" is no
    // number, and the second a replaces the first, changing 1f to the int 3. The replaced key
    // keeps its first place, so the order is a, c.
    EXPECT_EQ(values.Count(), 2);
    EXPECT_EQ(values.At("a"), ContentValue(3));
    EXPECT_EQ(values.At("c"), ContentValue(0.f));
    EXPECT_FALSE(values.ContainsKey("b"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "'vector'"));
    EXPECT_EQ((std::vector<std::string>{values.begin()->first, std::next(values.begin())->first}),
              (std::vector<std::string>{"a", "c"}));
}

TEST(ContentEntry, DisplayNameFallsBackToTheIdentifier) {
    ContentEntry entry;
    entry.identifier = "dusk";
    EXPECT_EQ(entry.GetDisplayName(), "dusk");
    entry.localisedName = "Dusk light";
    EXPECT_EQ(entry.GetDisplayName(), "Dusk light");
}

TEST(ContentEntry, RuntimeCopyOverridesOnlyWhatThePresetHolds) {
    auto lut = std::make_shared<Engine::Texture2D>(256, 16, Engine::TextureFormat::RGBA32, false);
    auto dirt = std::make_shared<Engine::Texture2D>(8, 8, Engine::TextureFormat::RGBA32, false);
    DefinitionRegistry registry;
    registry.firstList.push_back({lut, "lut_warm"});
    registry.secondList.push_back({dirt, "dirt_soft"});
    ContentEntry entry;
    entry.identifier = "warm";
    entry.parameters = {{"bloom.intensity", "float", "1.5"},
                        {"bloom.threshold", "string", "0.5"}, // wrong kind: left alone
                        {"bloom.dirt", "string", "dirt_soft"},
                        {"lookup.texture", "string", "lut_missing"},
                        {"lookup.contribution", "float", "0.25"}};
    // An output parameter, which CreateRuntimeCopy fills with the new profile.
    std::shared_ptr<Engine::VolumeProfile> profile;
    Engine::LogCapture log;
    ASSERT_TRUE(entry.CreateRuntimeCopy(registry, profile));
    ASSERT_NE(profile, nullptr);
    const auto* bloom = profile->Get<Engine::Bloom>();
    ASSERT_NE(bloom, nullptr);
    EXPECT_TRUE(bloom->intensity.overrideState());
    EXPECT_FLOAT_EQ(bloom->intensity.value(), 1.5f);
    EXPECT_FALSE(bloom->threshold.overrideState());
    EXPECT_FALSE(bloom->scatter.overrideState());
    EXPECT_TRUE(bloom->dirtTexture.overrideState());
    EXPECT_EQ(bloom->dirtTexture.value().get(), dirt.get());
    const auto* lookup = profile->Get<Engine::ColorLookup>();
    ASSERT_NE(lookup, nullptr);
    // An unknown texture name leaves this one setting without an override and logs a warning,
    // while the contribution from the same entry is still applied.
    EXPECT_FALSE(lookup->texture.overrideState());
    EXPECT_TRUE(lookup->contribution.overrideState());
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "lut_missing"));
    EXPECT_TRUE(entry.lastLookupName.empty());

    // The key is now listed twice. The later value wins, so lut_missing is no longer looked up.
    entry.parameters.push_back({"lookup.texture", "string", "lut_warm"});
    ASSERT_TRUE(entry.CreateRuntimeCopy(registry, profile));
    EXPECT_EQ(profile->Get<Engine::ColorLookup>()->texture.value().get(), lut.get());
    EXPECT_EQ(entry.lastLookupName, "lut_warm");

    ContentEntry bare;
    // An entry without parameters returns false but still replaces the profile from the previous
    // call with an empty one.
    EXPECT_FALSE(bare.CreateRuntimeCopy(registry, profile));
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->components().empty());
}
