/*
 * Turns a version condition such as ">=1.0.0 && <2.0.0" into a tree and evaluates that tree
 * against a version. ParseExpression reads the text left to right with two stacks: ReadOperand
 * fills the operand stack, while operators and opening parentheses wait on the other. ReduceWhile
 * joins them into nodes once precedence, a closing parenthesis or the end of the text allows it.
 * The node builders check operand kinds and depth, so a badly typed or too deep tree throws while
 * parsing. The stacks belong to the parser object, so one parser cannot run two parses at once.
 */
#include "Ostran.Core/versioning/ExpressionParser.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Exceptions.h"

namespace Ostran::Core {

namespace {

// Characters that end a version operand: what may follow a version, and nothing a version may contain.
constexpr std::string_view OperandTerminators = " ()|&!=";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsComparison(ExpressionKind kind) {
    switch (kind) {
    case ExpressionKind::Equal:
    case ExpressionKind::NotEqual:
    case ExpressionKind::LessThan:
    case ExpressionKind::LessThanOrEqual:
    case ExpressionKind::GreaterThan:
    case ExpressionKind::GreaterThanOrEqual:
        return true;
    default:
        return false;
    }
}

} // namespace

// Stands outside the unnamed namespace because ExpressionOperator names it as a friend, which
// gives it access to the private constructor. Keys are compared whole, so the order of the entries
// does not matter.
struct OperatorTable {
    struct Entry {
        std::string_view key;
        ExpressionOperator op;
    };
    std::array<Entry, 9> entries{{
        {"||", {ExpressionKind::OrElse, "or", 2, 2}},
        {"&&", {ExpressionKind::AndAlso, "and", 2, 3}},
        {"!=", {ExpressionKind::NotEqual, "not equal", 2, 1}},
        {"==", {ExpressionKind::Equal, "equal", 2, 1}},
        {"<", {ExpressionKind::LessThan, "less than", 2, 1}},
        {">", {ExpressionKind::GreaterThan, "greater than", 2, 1}},
        {"<=", {ExpressionKind::LessThanOrEqual, "less than or equal", 2, 1}},
        {">=", {ExpressionKind::GreaterThanOrEqual, "greater than or equal", 2, 1}},
        {"!", {ExpressionKind::Not, "not", 1, 1}},
    }};

    // One table for the life of the program: the parser's operator stack holds plain pointers to
    // its entries.
    static const OperatorTable& Instance() {
        static const OperatorTable table;
        return table;
    }

    const ExpressionOperator* Find(std::string_view key) const {
        for (const Entry& entry : entries) {
            if (entry.key == key) {
                return &entry.op;
            }
        }
        return nullptr;
    }
};

ExpressionNode::ExpressionNode(ExpressionKind kind, Ptr left, Ptr right, std::optional<SemanticVersion> constant)
    : kind(kind), left(std::move(left)), right(std::move(right)), constant(std::move(constant)) {
    // Reads the members through this, because the parameters of the same names have been moved
    // from and are null. The operands know their depth already, so no walk is needed: a leaf is 1,
    // a comparison 2, and 511 comparisons joined by "||" reach 512, the deepest allowed.
    for (const Ptr* operand : {&this->left, &this->right}) {
        if (*operand) {
            depth = std::max(depth, (*operand)->depth + 1);
        }
    }
    if (depth > MaxDepth) {
        throw Engine::ArgumentException("A version condition may nest at most " + std::to_string(MaxDepth) +
                                        " levels deep (every operator is a level); split it into simpler ones.");
    }
}

ExpressionNode::Ptr ExpressionNode::MakeParameter() {
    return Ptr(new ExpressionNode(ExpressionKind::Parameter, nullptr, nullptr, std::nullopt));
}

ExpressionNode::Ptr ExpressionNode::MakeConstant(SemanticVersion version) {
    return Ptr(new ExpressionNode(ExpressionKind::Constant, nullptr, nullptr, std::move(version)));
}

ExpressionNode::Ptr ExpressionNode::MakeBinary(ExpressionKind kind, Ptr left, Ptr right) {
    // Comparisons take two versions, the other binary kinds two conditions; a mix of the two is
    // refused.
    const bool wantBoolean = !IsComparison(kind);
    if (!left || !right || left->IsBoolean() != wantBoolean || right->IsBoolean() != wantBoolean) {
        throw Engine::InvalidOperationException(wantBoolean ? "Logical operators need conditions on both sides."
                                                            : "Comparisons need versions on both sides.");
    }
    return Ptr(new ExpressionNode(kind, std::move(left), std::move(right), std::nullopt));
}

ExpressionNode::Ptr ExpressionNode::MakeNot(Ptr operand) {
    if (!operand || !operand->IsBoolean()) {
        throw Engine::InvalidOperationException("Not needs a condition, not a version.");
    }
    return Ptr(new ExpressionNode(ExpressionKind::Not, std::move(operand), nullptr, std::nullopt));
}

// Valid for parameter and constant nodes alone, as other kinds hold no constant to dereference.
// MakeBinary ensures this for the operands of a comparison.
const SemanticVersion& ExpressionNode::VersionOf(const SemanticVersion& parameter) const {
    return kind == ExpressionKind::Parameter ? parameter : *constant;
}

bool ExpressionNode::Evaluate(const SemanticVersion& version) const {
    switch (kind) {
    case ExpressionKind::Equal:
        return left->VersionOf(version) == right->VersionOf(version);
    case ExpressionKind::NotEqual:
        return left->VersionOf(version) != right->VersionOf(version);
    case ExpressionKind::LessThan:
        return left->VersionOf(version) < right->VersionOf(version);
    case ExpressionKind::LessThanOrEqual:
        return left->VersionOf(version) <= right->VersionOf(version);
    case ExpressionKind::GreaterThan:
        return left->VersionOf(version) > right->VersionOf(version);
    case ExpressionKind::GreaterThanOrEqual:
        return left->VersionOf(version) >= right->VersionOf(version);
    case ExpressionKind::AndAlso:
        return left->Evaluate(version) && right->Evaluate(version);
    case ExpressionKind::OrElse:
        return left->Evaluate(version) || right->Evaluate(version);
    case ExpressionKind::Not:
        return !left->Evaluate(version);
    case ExpressionKind::Parameter:
    case ExpressionKind::Constant:
        break;
    }
    throw Engine::InvalidOperationException("A version is not a condition.");
}

// The parser recognises a parenthesis by comparing addresses with these shared instances, so no
// others may be created.
const ParenthesisToken& ParenthesisToken::Get(char character) {
    static const ParenthesisToken opening(true);
    static const ParenthesisToken closing(false);
    if (character == '(') {
        return opening;
    }
    if (character == ')') {
        return closing;
    }
    throw Engine::InvalidCastException(std::string("'") + character + "' is not a parenthesis.");
}

ExpressionNode::Ptr ExpressionOperator::Apply(std::span<const ExpressionNode::Ptr> operands) const {
    if (operands.empty()) {
        throw Engine::ArgumentException("An operator needs at least one operand.");
    }
    if (operands.size() > 2) {
        throw Engine::NotSupportedException("Operators take one or two operands.");
    }
    if (operands.size() == 1) {
        if (arity != 1) {
            throw Engine::ArgumentException("Operator '" + name + "' needs two operands.");
        }
        return ExpressionNode::MakeNot(operands[0]);
    }
    if (arity != 2) {
        throw Engine::ArgumentException("Operator '" + name + "' takes one operand.");
    }
    return ExpressionNode::MakeBinary(kind, operands[0], operands[1]);
}

bool ExpressionOperator::TryMatch(std::string_view text, size_t& length) {
    const OperatorTable& table = OperatorTable::Instance();
    length = 0;
    // Two characters are tried first, or "<=1.0" would match as "<" and leave a stray "=". For
    // "<1.0" the pair "<1" is no key, so the length is 1.
    if (text.size() >= 2 && table.Find(text.substr(0, 2)) != nullptr) {
        length = 2;
    } else if (!text.empty() && table.Find(text.substr(0, 1)) != nullptr) {
        length = 1;
    }
    return length > 0;
}

const ExpressionOperator& ExpressionOperator::Get(std::string_view key) {
    if (const ExpressionOperator* op = OperatorTable::Instance().Find(key)) {
        return *op;
    }
    throw Engine::InvalidCastException("'" + std::string(key) + "' is not an operator.");
}

ExpressionParser::ExpressionParser() : parameter(ExpressionNode::MakeParameter()) {}

std::function<bool(const SemanticVersion&)> ExpressionParser::Parse(std::string_view text) {
    VersionCondition condition = ParseExpression(text);
    // The captured condition shares ownership of the tree, so the function stays usable after the
    // parser is gone or parses another text.
    return [condition](const SemanticVersion& version) { return condition(version); };
}

VersionCondition ExpressionParser::ParseExpression(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw Engine::ArgumentException("A condition must not be empty (parameter 'text').");
    }
    // A parse that threw may have left entries behind, so both stacks start afresh.
    operands = {};
    operators = {};
    while (!text.empty()) {
        const char c = text.front();
        size_t keyLength = 0;
        if (c == '*' || IsDigit(c)) {
            ReadOperand(text);
        } else if (ExpressionOperator::TryMatch(text, keyLength)) {
            const ExpressionOperator& current = ExpressionOperator::Get(text.substr(0, keyLength));
            text.remove_prefix(keyLength);
            // Waiting operators that bind at least as tightly are built first; including equal
            // precedence makes them group left to right. In ">=1.0.0 && <2.0.0", "&&" (3) first
            // reduces ">=" (1), but "<" (1) leaves "&&" waiting until the end.
            ReduceWhile([&] {
                if (operators.empty() || operators.top() == &ParenthesisToken::Get('(')) {
                    return false;
                }
                const auto* top = dynamic_cast<const ExpressionOperator*>(operators.top());
                return top != nullptr && current.Precedence() >= top->Precedence();
            });
            operators.push(&current);
        } else if (c == ' ') {
            text.remove_prefix(1);
        } else if (c == '(' || c == ')') {
            text.remove_prefix(1);
            if (c == '(') {
                operators.push(&ParenthesisToken::Get('('));
            } else {
                // Builds the group back to its opening parenthesis, which is then dropped. With no
                // opening one on the stack, TopOperator throws.
                ReduceWhile([&] { return &TopOperator() != &ParenthesisToken::Get('('); });
                operators.pop();
            }
        } else {
            throw Engine::ArgumentException(std::string("Unexpected character '") + c + "' in a version condition.");
        }
    }
    // An opening parenthesis still waiting here is not an operator, so ReduceWhile reports it as
    // never closed.
    ReduceWhile([&] { return !operators.empty(); });
    ExpressionNode::Ptr root = PopOperand();
    // A text such as "1.0.0" has no operator to consume its operands, which leaves the constant on
    // top.
    if (!root->IsBoolean()) {
        throw Engine::ArgumentException("A version alone is not a condition; put a comparison before it.");
    }
    return VersionCondition{parameter, root};
}

// Pushes two operands for one version: the version under test, then the one read. The comparison
// before it is already waiting, so ">=1.0.0" later reduces to parameter >= 1.0.0.
void ExpressionParser::ReadOperand(std::string_view& text) {
    const size_t end = text.find_first_of(OperandTerminators);
    const std::string_view operand = text.substr(0, end);
    // Uses the operand's size, not end, which is npos when the version runs to the end of the
    // text.
    text.remove_prefix(operand.size());
    operands.push(parameter);
    operands.push(ExpressionNode::MakeConstant(SemanticVersion::Parse(operand)));
}

// Asks the condition again after each reduction, since the top operator has changed by then.
void ExpressionParser::ReduceWhile(const std::function<bool()>& condition) {
    while (condition()) {
        const auto* op = dynamic_cast<const ExpressionOperator*>(&TopOperator());
        if (op == nullptr) {
            throw Engine::InvalidCastException("An opening parenthesis in the version condition is never closed.");
        }
        operators.pop();
        std::array<ExpressionNode::Ptr, 2> args;
        // Filled from the last slot down, because the right operand was pushed last and comes off
        // first.
        for (int i = op->Arity() - 1; i >= 0; --i) {
            args[static_cast<size_t>(i)] = PopOperand();
        }
        operands.push(op->Apply(std::span(args.data(), static_cast<size_t>(op->Arity()))));
    }
}

const ExpressionToken& ExpressionParser::TopOperator() const {
    if (operators.empty()) {
        throw Engine::InvalidOperationException("Unbalanced parenthesis in a version condition: stack empty.");
    }
    return *operators.top();
}

ExpressionNode::Ptr ExpressionParser::PopOperand() {
    if (operands.empty()) {
        throw Engine::InvalidOperationException("An operator in the version condition is missing an operand.");
    }
    ExpressionNode::Ptr node = operands.top();
    operands.pop();
    return node;
}

} // namespace Ostran::Core
