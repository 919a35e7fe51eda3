#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ContentEntry.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/io/XmlRecord.h"

using namespace Ostrane::Kavi7::City;

TEST(ContentParameter, ValuesParseTheSameInEveryLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        const char* type;
        const char* text;
        ContentValue expected;
    };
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
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(ContentParameter, AnUnknownTypeNamesTheKey) {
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
    Engine::LogCapture log;
    const auto values = entry.BuildValueMap();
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
