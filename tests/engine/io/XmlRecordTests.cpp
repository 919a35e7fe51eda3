/*
 * Drives XmlRecord with small records that describe their own XML form. Each has a static Describe
 * that ties members to attributes, elements and lists; Write and Read both go by it, so several
 * tests write a record, read it back and compare. Reading keeps the default of whatever the
 * document leaves out, then runs the AfterRead hook of the top record. Bad content and broken XML
 * must end in a FormatException that begins with the file name, and the text after it is checked
 * too.
 */
#include <array>
#include <clocale>
#include <cmath>
#include <locale>

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/io/XmlRecord.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine {
namespace {

enum class Kind { House, Tower, Bridge };

// The parameter has no name because only its type matters: it picks this table for Kind. The order
// here is the order in which an error lists the names. A new enumerator needs an entry and a
// larger array size.
constexpr std::array<XmlEnumName<Kind>, 3> XmlEnumNames(Kind) {
    return {{{"House", Kind::House}, {"Tower", Kind::Tower}, {"Bridge", Kind::Bridge}}};
}

struct Footprint {
    int width = 1;
    int depth = 1;
    // Not in Describe, so it stays out of the XML and changes only when the hook runs.
    int hookRuns = 0;
    static void Describe(XmlSchema<Footprint>& s) {
        s.Root("Footprint");
        s.Attribute("width", &Footprint::width);
        s.Attribute("depth", &Footprint::depth);
        s.AfterRead([](Footprint& f) { ++f.hookRuns; });
    }
};

// Describes no root name, since it is read only as an item of a list, and the list gives the
// element name.
struct Part {
    std::string name;
    int count = 1;
    Kind kind = Kind::House;
    static void Describe(XmlSchema<Part>& s) {
        s.Attribute("name", &Part::name);
        s.Element("count", &Part::count);
        s.Element("kind", &Part::kind);
    }
};

// Covers numbers of several widths, a bool, an enum, strings, a nested record and both shapes of
// list. Several defaults are neither zero nor empty, so that a field left alone can be told from
// one that was reset.
struct Building {
    std::string id = "none";
    float height = 2.5f;
    double precise = 0.0;
    std::int64_t big = 0;
    std::uint8_t level = 3;
    bool enabled = true;
    Kind kind = Kind::Tower;
    std::string description = "default text";
    Footprint footprint;
    std::vector<Part> parts;
    // Not empty by default: a missing list keeps the 9, while one that is present but empty clears
    // it.
    std::vector<float> weights = {9.f};
    std::vector<std::string> tags;
    int area = 0; // computed after reading
    int hookRuns = 0;
    // -1 says that the hook has not run at all; 0 is a real result, that the nested record's hook
    // had not run by then.
    int footprintRunsSeenByHook = -1;

    static void Describe(XmlSchema<Building>& s) {
        s.Root("Building");
        s.Attribute("id", &Building::id);
        s.Element("height", &Building::height);
        s.Element("precise", &Building::precise);
        s.Element("big", &Building::big);
        s.Element("level", &Building::level);
        s.Element("enabled", &Building::enabled);
        // An attribute may be described between elements and still goes into the start tag.
        s.Attribute("kind", &Building::kind);
        s.Element("description", &Building::description);
        s.Element("footprint", &Building::footprint);
        // List puts the items into a wrapper, as in <parts><Part/></parts>, while FlatList below
        // puts each Tag straight into the record. Only a wrapper can say that a list is present
        // but empty.
        s.List("parts", "Part", &Building::parts);
        s.List("weights", "w", &Building::weights);
        s.FlatList("Tag", &Building::tags);
        // Uses footprint, so it may run only once the nested records have been read.
        s.AfterRead([](Building& b) {
            b.area = b.footprint.width * b.footprint.depth;
            b.footprintRunsSeenByHook = b.footprint.hookRuns;
            ++b.hookRuns;
        });
    }
};

// Picks values that are easily damaged on the way: 0.1f and 1/3 have no exact binary form, big
// lies near the lower limit of 64 bits, 250 does not fit a signed byte, and the description mixes
// non-ASCII letters with markup characters.
Building Sample() {
    Building b;
    b.id = "b-01";
    b.height = 0.1f;
    b.precise = 1.0 / 3.0;
    b.big = -9'000'000'000'000'000'000;
    b.level = 250;
    b.enabled = false;
    b.kind = Kind::Bridge;
    b.description = "Ünïcode & <markup>";
    b.footprint = {3, 4};
    b.parts = {{"roof", 2, Kind::Tower}, {"door", 1, Kind::House}};
    b.weights = {1.5f, -0.0f, 1e-30f};
    b.tags = {"a", "b"};
    return b;
}

// Leaves out area and the hook counters, which are set by reading and not by the document. Floats
// must match exactly, so the written text has to carry enough digits to give the same number back.
void ExpectSameFields(const Building& a, const Building& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.precise, b.precise);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.footprint.width, b.footprint.width);
    EXPECT_EQ(a.footprint.depth, b.footprint.depth);
    // Leaves this helper when the sizes differ, so that the loop cannot index past the shorter
    // list.
    ASSERT_EQ(a.parts.size(), b.parts.size());
    for (size_t i = 0; i < a.parts.size(); ++i) {
        EXPECT_EQ(a.parts[i].name, b.parts[i].name);
        EXPECT_EQ(a.parts[i].count, b.parts[i].count);
        EXPECT_EQ(a.parts[i].kind, b.parts[i].kind);
    }
    EXPECT_EQ(a.weights, b.weights);
    EXPECT_EQ(a.tags, b.tags);
}

TEST(XmlRecord, RoundTripKeepsEveryField) {
    const Building original = Sample();
    const std::string xml = XmlRecord::Write(original);
    // A float has to be written as a float: widened to double, 0.1f would come out as
    // 0.10000000149011612.
    EXPECT_NE(xml.find("<height>0.1</height>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("kind=\"Bridge\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Part name=\"roof\">"), std::string::npos) << xml;
    const Building read = XmlRecord::Read<Building>(xml, "b.xml");
    ExpectSameFields(read, original);
    // -0 equals 0 in the comparison of the vectors, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(read.weights[1]));
}

TEST(XmlRecord, MissingFieldsKeepDefaultsAndUnknownOnesAreIgnored) {
    // Nothing describes colour, retired, unknown or Other, so they are skipped with all they hold.
    // Other sits inside parts and must not count as a second Part.
    const Building read = XmlRecord::Read<Building>(R"(<?xml version="1.0"?>
        <Building id="x" colour="red">
          <retired>yes</retired>
          <parts><Part name="p"><unknown><deep/></unknown></Part><Other/></parts>
          <footprint width="5" />
        </Building>)",
                                                    "b.xml");
    const Building defaults;
    EXPECT_EQ(read.id, "x");
    EXPECT_EQ(read.height, defaults.height);
    EXPECT_EQ(read.kind, defaults.kind);
    EXPECT_EQ(read.description, defaults.description);
    EXPECT_EQ(read.weights, defaults.weights); // no wrapper: the default list stays
    EXPECT_EQ(read.footprint.width, 5);
    EXPECT_EQ(read.footprint.depth, 1);
    ASSERT_EQ(read.parts.size(), 1u);
    EXPECT_EQ(read.parts[0].count, 1);
    EXPECT_TRUE(read.tags.empty());

    // A present but empty wrapper empties the list; empty text is an empty string.
    const Building emptied = XmlRecord::Read<Building>("<Building><weights/><description/></Building>", "b.xml");
    EXPECT_TRUE(emptied.weights.empty());
    EXPECT_EQ(emptied.description, "");
}

TEST(XmlRecord, HookRunsOnceOnTheTopLevelRecordOnly) {
    // Sample leaves area at 0, so the 12, from a footprint of 3 by 4, can come only from the hook.
    const Building read = XmlRecord::Read<Building>(XmlRecord::Write(Sample()), "b.xml");
    EXPECT_EQ(read.hookRuns, 1);
    EXPECT_EQ(read.area, 12) << "the hook sees the nested records read";
    EXPECT_EQ(read.footprintRunsSeenByHook, 0) << "the nested record's own hook does not run";
    EXPECT_EQ(read.footprint.hookRuns, 0);
    // A record read as a document of its own is the top level there.
    const Footprint alone = XmlRecord::Read<Footprint>(R"(<Footprint width="2" depth="3"/>)", "f.xml");
    EXPECT_EQ(alone.hookRuns, 1);

    XmlReadOptions options;
    // Switches off the hook of the top record too, so area would stay at its default.
    options.runAfterRead = false;
    const Building quiet = XmlRecord::Read<Building>(XmlRecord::Write(Sample()), "b.xml", options);
    EXPECT_EQ(quiet.hookRuns, 0);
    EXPECT_EQ(quiet.footprint.hookRuns, 0);
}

TEST(XmlRecord, BadContentNamesFileElementAndText) {
    struct Case {
        const char* xml;
        const char* expected;
    };
    // A path leads from the root to the bad place, with @ before an attribute and list items
    // counted from 1, so the fault in the second Part is at Part[2]. Out of range counts as bad
    // content: 256 must not wrap to 0 in a byte. Nor may '1,5' be read as 1 up to the comma.
    for (const Case& c : {
             Case{"<Building><height>1,5</height></Building>", "b.xml: /Building/height: '1,5' is not a number"},
             Case{"<Building><height></height></Building>", "'' is not a number"},
             Case{"<Building><level>256</level></Building>",
                  "/Building/level: '256' is not a whole number from 0 to 255"},
             Case{"<Building><big>99999999999999999999</big></Building>", "/Building/big"},
             Case{"<Building><enabled>yes</enabled></Building>", "true or false"},
             Case{"<Building kind=\"Castle\"/>", "/Building/@kind: 'Castle' is not one of House, Tower, Bridge"},
             Case{"<Building><parts><Part/><Part><count>x</count></Part></parts></Building>",
                  "/Building/parts/Part[2]/count"},
             Case{"<House/>", "the root element is <House>, expected <Building>"},
             Case{"<Building>\n<height>1</Building>", "XML error on line 2"},
             Case{"", "No document element found"},
         }) {
        SCOPED_TRACE(c.xml);
        // Only FormatException is caught; an exception of another type leaves the test body and
        // GoogleTest reports it as a failure.
        try {
            (void)XmlRecord::Read<Building>(c.xml, "b.xml");
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
            // rfind from position 0 can match only at the very start, so this asks whether the
            // message begins with the file name.
            EXPECT_EQ(std::string(error.what()).rfind("b.xml", 0), 0u) << error.what();
        }
    }
}

TEST(XmlRecord, NumbersAreTheSameUnderAGermanLocale) {
    // Setting a global locale returns the one in force before, which is kept for later.
    const std::locale previous = std::locale::global(std::locale::classic());
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        // The same locale goes by different names on different systems. setlocale returns null for
        // a name it does not know and then changes nothing.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            german = name;
            break;
        }
    }
    if (german == nullptr) {
        GTEST_SKIP() << "no German locale installed (generate one with localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
    }
    // A named locale set this way becomes the global one for C++ streams and for the C functions
    // alike. The check after it makes sure that the comma is in force, as the test would otherwise
    // prove nothing.
    std::locale::global(std::locale(german));
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');

    // Writing and reading both happen under the German locale; their results are compared after it
    // is gone.
    const Building original = Sample();
    const std::string xml = XmlRecord::Write(original);
    const Building read = XmlRecord::Read<Building>(
        "<Building><height>1.5</height><precise>2.25</precise><weights><w>1e3</w></weights></Building>", "b.xml");

    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);
    // The second Write runs without the German locale, so equal text shows that the locale had no
    // say in the first.
    EXPECT_EQ(xml, XmlRecord::Write(original));
    // A parser that follows the locale could stop at the point and make 1 of 1.5.
    EXPECT_EQ(read.height, 1.5f);
    EXPECT_EQ(read.precise, 2.25);
    EXPECT_EQ(read.weights, std::vector<float>{1000.f});
}

TEST(XmlScalar, ParsesAndFormatsLocaleFree) {
    // White space around a number and a leading plus are accepted.
    EXPECT_EQ(XmlScalar::ParseFloat(" +2.5\n"), 2.5f);
    EXPECT_EQ(XmlScalar::ParseFloat("INF"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(XmlScalar::ParseDouble("-INF"), -std::numeric_limits<double>::infinity());
    // NaN is not equal to itself, so it takes isnan here and not EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*XmlScalar::ParseFloat("NaN")));
    // The whole text has to be a number of the wanted type. A rest such as the f, or the .0 after
    // an integer, refuses it, and -1 is not wrapped to a large unsigned number.
    EXPECT_FALSE(XmlScalar::ParseFloat("2.5f"));
    EXPECT_FALSE(XmlScalar::ParseFloat(""));
    EXPECT_FALSE(XmlScalar::ParseInt("1.0"));
    EXPECT_FALSE(XmlScalar::ParseUInt("-1"));
    EXPECT_EQ(XmlScalar::Format(0.1f), "0.1");
    EXPECT_EQ(XmlScalar::Format(-std::numeric_limits<float>::infinity()), "-INF");
    EXPECT_EQ(XmlScalar::Format(std::nan("")), "NaN");
    EXPECT_EQ(XmlScalar::Format(std::int64_t{-42}), "-42");
}

TEST(XmlRecord, FilesRoundTripAndMissingFilesThrow) {
    Tests::TempFolder folder;
    const std::string path = folder / "building.xml";
    XmlRecord::WriteFile(path, Sample());
    ExpectSameFields(XmlRecord::ReadFile<Building>(path), Sample());
    // A file that is not there is an IOException, apart from the FormatException for bad content.
    EXPECT_THROW((void)XmlRecord::ReadFile<Building>(folder / "missing.xml"), IOException);
}

// A record that holds records of its own kind, as a menu tree does.
struct Nest {
    std::string label;
    // std::vector may be declared with a type that is still incomplete, which is what lets Nest
    // hold itself.
    std::vector<Nest> inner;
    static void Describe(XmlSchema<Nest>& s) {
        s.Root("Nest");
        s.Attribute("label", &Nest::label);
        // The items bear the same name as the root, so a plain chain of Nest tags reads as one
        // record inside another.
        s.FlatList("Nest", &Nest::inner);
    }
};

// Nested(2) gives <Nest><Nest></Nest></Nest>. Two loops build it, so even 100,000 levels take no
// call stack here.
std::string Nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) {
        xml += "<Nest>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</Nest>";
    }
    return xml;
}

TEST(XmlRecord, SelfNestingRecordsHaveADepthLimit) {
    const Nest shallow = XmlRecord::Read<Nest>(Nested(40), "menu.xml");
    int depth = 1;
    // Goes down by the first child and counts the root as 1. The innermost record has an empty
    // list, which ends the walk.
    for (const Nest* at = &shallow; !at->inner.empty(); at = &at->inner.front()) {
        ++depth;
    }
    EXPECT_EQ(depth, 40);

    // With 40 accepted and 100 refused, the limit lies between them. Recursion through 100,000
    // levels could exhaust the call stack, so the limit has to act on the way down and not after
    // the tree is built.
    for (const int tooDeep : {100, 100'000}) {
        SCOPED_TRACE(tooDeep);
        try {
            (void)XmlRecord::Read<Nest>(Nested(tooDeep), "menu.xml");
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("menu.xml", 0), 0u) << message;
            EXPECT_NE(message.find("nested deeper than"), std::string::npos) << message;
        }
    }
}

// Takes the same text as attribute and as element, because XML treats white space differently in
// the two.
struct Texts {
    std::string attribute;
    std::string element;
    static void Describe(XmlSchema<Texts>& s) {
        s.Root("Texts");
        s.Attribute("a", &Texts::attribute);
        s.Element("t", &Texts::element);
    }
};

TEST(XmlRecord, StringsReadBackAsWritten) {
    // An XML parser turns CR and CR LF into LF, and in attributes tabs and line ends into spaces,
    // so such characters survive only if they are written in another form, such as character
    // references. Text of nothing but blanks must not be dropped as space between tags, and "]]>"
    // may not stand as it is in element text.
    for (const std::string text : {"   ", "\t", " \n ", "a\r\nb", "a\rb", "\r", "\r\n", " both ends ", "tab\there",
                                   "\x01 control", "& < > \" '", "]]>"}) {
        // PrintToString writes control characters as escapes, without which several of these texts
        // would look the same in a failure.
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::string xml = XmlRecord::Write(Texts{text, text});
        const Texts read = XmlRecord::Read<Texts>(xml, "t.xml");
        EXPECT_EQ(read.attribute, text) << xml;
        EXPECT_EQ(read.element, text) << xml;
    }

    // A file saved with Windows line ends reads as if it had Unix ones.
    const Texts crlf = XmlRecord::Read<Texts>("<Texts a=\"x\r\ny\">\r\n<t>one\r\ntwo\rthree</t>\r\n</Texts>", "t.xml");
    // CR LF becomes one LF, and so does a lone CR. In the attribute that one LF then becomes one
    // space, not two.
    EXPECT_EQ(crlf.element, "one\ntwo\nthree");
    EXPECT_EQ(crlf.attribute, "x y");
}

TEST(XmlRecord, NulCannotBeWrittenOrRead) {
    // The length is given because a string made from the bare literal would end at the NUL and
    // hold only "a".
    const std::string withNul("a\0b", 3);
    for (const Texts& texts : {Texts{withNul, ""}, Texts{"", withNul}}) {
        try {
            (void)XmlRecord::Write(texts);
            ADD_FAILURE() << "written";
        } catch (const ArgumentException& error) {
            EXPECT_NE(std::string(error.what()).find("NUL"), std::string::npos) << error.what();
        }
    }
    // 25 is the length of the whole document with the NUL counted as one character. A NUL is
    // refused both as a raw byte and as a decimal or hexadecimal reference.
    for (const std::string& xml : {std::string("<Texts><t>a\0b</t></Texts>", 25), std::string("<Texts a='&#0;'/>"),
                                   std::string("<Texts><t>&#x0;</t></Texts>")}) {
        SCOPED_TRACE(::testing::PrintToString(xml));
        EXPECT_THROW((void)XmlRecord::Read<Texts>(xml, "t.xml"), FormatException);
    }
}

TEST(XmlRecord, DocumentsThatAreNotWellFormedNameFileAndLine) {
    struct Case {
        const char* xml;
        const char* expected;
    };
    for (const Case& c : {
             Case{"<Texts>\n<t a='1' a='2'/></Texts>", "line 2: duplicate attribute 'a'"},
             Case{"stray text\n<Texts/>", "line 1: text outside the root element"},
             Case{"<?xml version=\"1.0\"?>\n<Texts/>\ntail", "line 3: text outside the root element"},
             Case{"<Texts/>\n\n<Texts/>", "line 3: a second root element <Texts>"},
             Case{"<Texts>\n\n<t>&nbsp;</t></Texts>", "line 3: undefined entity '&nbsp;'"},
             Case{"<Texts a=\"&foo;\"/>", "line 1: undefined entity '&foo;'"},
             Case{"<Texts><t>fish & chips</t></Texts>", "line 1: '&' that starts no entity"},
             Case{"<Texts><t>&#xZZ;</t></Texts>", "line 1: '&' that starts no entity"},
         }) {
        SCOPED_TRACE(c.xml);
        try {
            (void)XmlRecord::Read<Texts>(c.xml, "t.xml");
            ADD_FAILURE() << "accepted";
        } catch (const FormatException& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind("t.xml: ", 0), 0u) << error.what();
        }
    }

    // What well-formed XML allows still reads.
    const Texts fine = XmlRecord::Read<Texts>(R"(<?xml version="1.0"?>
        <!-- fish & chips -->
        <Texts a="&lt;&amp;&gt;&quot;&apos;&#65;&#x42;"><t><![CDATA[fish & chips]]></t></Texts>
        )",
                                              "t.xml");
    // The five named entities come first, then &#65; as A and &#x42; as B. In the comment and the
    // CDATA section a bare & is plain text, so the search for bad entities has to pass over both.
    EXPECT_EQ(fine.attribute, "<&>\"'AB");
    EXPECT_EQ(fine.element, "fish & chips");
}

} // namespace
} // namespace Engine
