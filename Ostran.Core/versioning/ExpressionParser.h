#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stack>
#include <string>
#include <string_view>

#include "Ostran.Core/versioning/SemanticVersion.h"

namespace Ostran::Core {

enum class ExpressionKind {
    Parameter,
    Constant,
    Equal,
    NotEqual,
    LessThan,
    LessThanOrEqual,
    GreaterThan,
    GreaterThanOrEqual,
    AndAlso,
    OrElse,
    Not,
};

// One node of a condition tree. Parameter and constant nodes are versions; every other node is a truth
// value. Builders check the kinds of their operands, so a tree that exists is well typed.
class ExpressionNode {
public:
    using Ptr = std::shared_ptr<const ExpressionNode>;

    // Trees are evaluated and freed recursively, and conditions come from content files, so a tree may
    // be no deeper than this. Every operator adds a level: it allows a few hundred alternatives joined
    // by "||", far more than a real condition needs.
    static constexpr int MaxDepth = 512;

    static Ptr MakeParameter();
    static Ptr MakeConstant(SemanticVersion version);
    // Throws Engine::InvalidOperationException when an operand has the wrong kind, and
    // Engine::ArgumentException when the tree would be deeper than MaxDepth.
    static Ptr MakeBinary(ExpressionKind kind, Ptr left, Ptr right);
    static Ptr MakeNot(Ptr operand);

    [[nodiscard]] ExpressionKind Kind() const { return kind; }
    [[nodiscard]] bool IsBoolean() const {
        return kind != ExpressionKind::Parameter && kind != ExpressionKind::Constant;
    }
    // Truth value of a boolean node for the version under test.
    [[nodiscard]] bool Evaluate(const SemanticVersion& version) const;

private:
    ExpressionNode(ExpressionKind kind, Ptr left, Ptr right, std::optional<SemanticVersion> constant);
    [[nodiscard]] const SemanticVersion& VersionOf(const SemanticVersion& parameter) const;

    ExpressionKind kind;
    Ptr left;
    Ptr right;
    std::optional<SemanticVersion> constant;
    int depth = 1; // levels from here to the deepest leaf
};

class ExpressionToken {
public:
    virtual ~ExpressionToken() = default;
};

class ParenthesisToken final : public ExpressionToken {
public:
    // The shared opening or closing instance; throws Engine::InvalidCastException for other characters.
    static const ParenthesisToken& Get(char character);
    [[nodiscard]] bool IsOpening() const { return opening; }

private:
    explicit ParenthesisToken(bool opening) : opening(opening) {}
    bool opening;
};

// Operators and their keys:
//   "||" or, "&&" and, "!=" not equal, "==" equal, "<" less, ">" greater, "<=" at most, ">=" at least,
//   "!" not (before a parenthesised group).
// A lower precedence number binds tighter: comparisons and not (1), then or (2), then and (3). So
// "p || q && r" groups as "(p || q) && r"; operators of equal precedence group left to right.
class ExpressionOperator final : public ExpressionToken {
public:
    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] int Arity() const { return arity; }
    [[nodiscard]] int Precedence() const { return precedence; }

    // Builds this operator's node from one or two operands, the left one first.
    [[nodiscard]] ExpressionNode::Ptr Apply(std::span<const ExpressionNode::Ptr> operands) const;

    // True when the text starts with a key; length is the key's length (a two-character key wins).
    static bool TryMatch(std::string_view text, size_t& length);
    // Throws Engine::InvalidCastException when the text is no key.
    static const ExpressionOperator& Get(std::string_view key);

private:
    ExpressionOperator(ExpressionKind kind, std::string name, int arity, int precedence)
        : kind(kind), name(std::move(name)), arity(arity), precedence(precedence) {}
    friend struct OperatorTable;

    ExpressionKind kind;
    std::string name;
    int arity;
    int precedence;
};

// A parsed condition: a function of one version (the parameter) whose body is the tree's root.
struct VersionCondition {
    ExpressionNode::Ptr parameter;
    ExpressionNode::Ptr body;
    [[nodiscard]] bool operator()(const SemanticVersion& version) const { return body->Evaluate(version); }
};

// Parses conditions over versions such as ">=1.0.0 && <2.0.0" or "==1.* || ==3.2.1" with a two-stack
// operator-precedence parser. A comparison compares the version under test (left) with the version that
// follows the operator (right). One parser may be reused for several texts, one at a time.
class ExpressionParser {
public:
    ExpressionParser();

    [[nodiscard]] std::function<bool(const SemanticVersion&)> Parse(std::string_view text);
    // Throws Engine::ArgumentException for blank texts, stray characters, bad versions, texts that are
    // not conditions and conditions nested deeper than ExpressionNode::MaxDepth,
    // Engine::InvalidOperationException when an operand or an opening parenthesis is missing, and
    // Engine::InvalidCastException when an opening parenthesis is never closed.
    [[nodiscard]] VersionCondition ParseExpression(std::string_view text);

private:
    void ReduceWhile(const std::function<bool()>& condition);
    void ReadOperand(std::string_view& text);
    const ExpressionToken& TopOperator() const;
    ExpressionNode::Ptr PopOperand();

    std::stack<ExpressionNode::Ptr> operands;
    std::stack<const ExpressionToken*> operators;
    ExpressionNode::Ptr parameter;
};

} // namespace Ostran::Core
