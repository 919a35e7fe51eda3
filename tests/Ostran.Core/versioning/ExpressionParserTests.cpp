/*
 * Takes version conditions from text to verdict: Parse turns a condition into something callable
 * that accepts or refuses a SemanticVersion, while ParseExpression is called where only the
 * success or failure of parsing matters. Tables pair conditions with verdicts or with the
 * exception type they must raise. The later tests go below the parser, to the operator and
 * parenthesis lookups and to Apply, which builds a node from operands. The limit on depth is
 * checked twice, through text and through nodes built by hand. No test shares a parser with
 * another.
 */
#include <string>

#include <gtest/gtest.h>

#include "Ostran.Core/versioning/ExpressionParser.h"
#include "engine/core/Exceptions.h"

namespace Ostran::Core {
namespace {

TEST(ExpressionParser, EvaluatesConditionsOverVersions) {
    struct Case {
        const char* condition;
        const char* version;
        bool expected;
    };
    // The first four rows walk the edges of a half-open range: 1.0.0 is in, 2.0.0 is out. Near the
    // end, a row with outer spaces and none around && shows that spacing does not change the
    // meaning.
    const Case cases[] = {
        {">=1.0.0 && <2.0.0", "1.0.0", true},
        {">=1.0.0 && <2.0.0", "1.9.9", true},
        {">=1.0.0 && <2.0.0", "0.9.9", false},
        {">=1.0.0 && <2.0.0", "2.0.0", false},
        {"==1.*", "1.0.0", true},
        {"==1.*", "1.7.3", true},
        {"==1.*", "2.0.0", false},
        {"!=1.2.3", "1.2.4", true},
        {"<=1.2.3", "1.2.3", true},
        {">1.2.3", "1.2.3", false},
        // Or binds tighter than and: (==1 || ==2) && ==3 is false for 1.0.0.
        {"==1.0.0 || ==2.0.0 && ==3.0.0", "1.0.0", false},
        {"==1.0.0 || (==2.0.0 && ==3.0.0)", "1.0.0", true},
        {"!(==1.0.0)", "1.0.0", false},
        {"!(==1.0.0 || ==2.0.0)", "3.0.0", true},
        {"  >=1.0.0&&<2.0.0 ", "1.5.0", true},
        {"(>=1.0.0)", "1.5.0", true},
    };
    ExpressionParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " on " + c.version);
        EXPECT_EQ(parser.Parse(c.condition)(SemanticVersion::Parse(c.version)), c.expected);
    }
}

TEST(ExpressionParser, RejectsMalformedConditionsWithDefinedErrors) {
    enum class Error { Argument, InvalidOperation, InvalidCast };
    struct Case {
        const char* condition;
        Error error;
    };
    // A closing parenthesis too many is an InvalidOperation, an opening one never closed an
    // InvalidCast. A bare version without a comparison is an Argument error. Negation needs
    // parentheses around its operand: "! ==1.0.0" fails although "!(==1.0.0)" parses.
    const Case cases[] = {
        {"", Error::Argument},
        {"   ", Error::Argument},
        {">=1.0.0 # 2", Error::Argument},
        {"==1.x.0", Error::Argument},
        {"1.0.0", Error::Argument},
        {"! ==1.0.0", Error::InvalidOperation},
        {">=1.0.0 &&", Error::InvalidOperation},
        {">=1.0.0)", Error::InvalidOperation},
        {"&& ==1.0.0", Error::InvalidOperation},
        {"(>=1.0.0", Error::InvalidCast},
        {"((>=1.0.0)", Error::InvalidCast},
    };
    ExpressionParser parser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // EXPECT_THROW needs its exception type at compile time, so the table can only hold an
        // enum value and this switch picks the type.
        switch (c.error) {
        case Error::Argument:
            EXPECT_THROW((void)parser.ParseExpression(c.condition), Engine::ArgumentException);
            break;
        case Error::InvalidOperation:
            EXPECT_THROW((void)parser.ParseExpression(c.condition), Engine::InvalidOperationException);
            break;
        case Error::InvalidCast:
            EXPECT_THROW((void)parser.ParseExpression(c.condition), Engine::InvalidCastException);
            break;
        }
    }
}

TEST(ExpressionParser, ParserIsReusableAfterAnError) {
    ExpressionParser parser;
    // The parse is abandoned with a parenthesis still open; anything it left in the parser would
    // spoil the next condition.
    EXPECT_THROW((void)parser.ParseExpression("(>=1.0.0"), Engine::InvalidCastException);
    EXPECT_TRUE(parser.Parse("<2.0.0")(SemanticVersion::Parse("1.0.0")));
}

TEST(ExpressionParser, HugeOrDeeplyNestedConditionsAreRejectedNotCrashed) {
    constexpr int Million = 1'000'000;
    std::string manyTerms = "==1.0.0";
    std::string deepNot;
    for (int i = 0; i < Million; ++i) {
        manyTerms += " || ==1.0.0";
        deepNot += "!(";
    }
    // One closing parenthesis for each "!(" keeps the text well formed, so its depth is the only
    // ground for refusing it.
    deepNot += "==1.0.0" + std::string(Million, ')');
    ExpressionParser parser;
    for (const std::string* text : {&manyTerms, &deepNot}) {
        // The texts run to millions of characters, so the trace shows just the start.
        SCOPED_TRACE(text->substr(0, 20));
        // A plain try block is used because the message is checked as well as the type: it must
        // mention "deep".
        try {
            (void)parser.ParseExpression(*text);
            ADD_FAILURE() << "accepted";
        } catch (const Engine::ArgumentException& error) {
            EXPECT_NE(std::string(error.what()).find("deep"), std::string::npos) << error.what();
        }
    }

    // Trees built by hand meet the same limit instead of crashing when evaluated or dropped.
    ExpressionNode::Ptr node =
        ExpressionNode::MakeBinary(ExpressionKind::Equal, ExpressionNode::MakeParameter(),
                                   ExpressionNode::MakeConstant(SemanticVersion::Parse("1.0.0")));
    EXPECT_THROW(
        {
            for (int i = 0; i < Million; ++i) {
                // Each pass wraps the previous tree and makes it one level deeper. When MakeNot
                // throws, the assignment does not happen, so node still holds the last accepted
                // tree, which must then be destroyed without trouble.
                node = ExpressionNode::MakeNot(node);
            }
        },
        Engine::ArgumentException);
}

TEST(ExpressionParser, LongListsOfAlternativesStillWork) {
    std::string text = "==0.0.1";
    // Minors 1 to 199 plus the first term make 200 alternatives, which the depth limit has to
    // allow. The checks below take the last term, the first term and the first version not listed.
    for (int minor = 1; minor < 200; ++minor) {
        text += " || ==1." + std::to_string(minor) + ".0";
    }
    const auto condition = ExpressionParser().Parse(text);
    EXPECT_TRUE(condition(SemanticVersion::Parse("1.199.0")));
    EXPECT_TRUE(condition(SemanticVersion::Parse("0.0.1")));
    EXPECT_FALSE(condition(SemanticVersion::Parse("1.200.0")));
}

TEST(ExpressionOperator, TwoCharacterKeysWinOverOneCharacterKeys) {
    struct Case {
        const char* text;
        bool matches;
        size_t length;
        const char* name;
    };
    // If one-character keys were tried first, "<=1.0.0" would match "<" and leave "=1.0.0" behind.
    const Case cases[] = {
        {"<=1.0.0", true, 2, "less than or equal"},
        {"<1.0.0", true, 1, "less than"},
        {"!=1", true, 2, "not equal"},
        {"!(", true, 1, "not"},
        {"1.0", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 99, so a failed match passes only if TryMatch writes 0 to length.
        size_t length = 99;
        EXPECT_EQ(ExpressionOperator::TryMatch(c.text, length), c.matches);
        EXPECT_EQ(length, c.length);
        if (c.matches) {
            EXPECT_EQ(ExpressionOperator::Get(std::string_view(c.text).substr(0, length)).Name(), c.name);
        }
    }
    EXPECT_THROW((void)ExpressionOperator::Get("=>"), Engine::InvalidCastException);
    EXPECT_THROW((void)ParenthesisToken::Get('['), Engine::InvalidCastException);
    EXPECT_TRUE(ParenthesisToken::Get('(').IsOpening());
}

TEST(ExpressionOperator, ApplyChecksItsOperands) {
    const ExpressionOperator& equal = ExpressionOperator::Get("==");
    const auto parameter = ExpressionNode::MakeParameter();
    const auto constant = ExpressionNode::MakeConstant(SemanticVersion::One());
    // Holds the parameter alone, one operand short of what == takes.
    const ExpressionNode::Ptr none[] = {parameter};
    EXPECT_THROW((void)equal.Apply({}), Engine::ArgumentException);
    // Used whole, this is one operand too many; its first two entries are a valid pair for ==. The
    // same pair is refused by &&, since a parameter and a version are not conditions.
    const ExpressionNode::Ptr three[] = {parameter, constant, constant};
    EXPECT_THROW((void)equal.Apply(three), Engine::NotSupportedException);
    EXPECT_THROW((void)ExpressionOperator::Get("&&").Apply(std::span(three, 2)), Engine::InvalidOperationException);
    const auto node = equal.Apply(std::span(three, 2));
    EXPECT_TRUE(node->Evaluate(SemanticVersion::One()));
    EXPECT_THROW((void)equal.Apply(none), Engine::ArgumentException);
}

} // namespace
} // namespace Ostran::Core
