// Recursive-descent parser of the key expression subset.
#include <cctype>
#include <cstdlib>

#include "dbf/Collation.h"
#include "dbf/KeyExprNode.h"

namespace dbf {
namespace {

// One callable function: name must be in upper case, because parseCall() upper-cases the written
// name before comparing. minArgs and maxArgs are both inclusive.
struct FuncInfo {
    const char* name;
    Func func;
    int minArgs;
    int maxArgs;
};

constexpr FuncInfo kFuncs[] = {
    {"UPPER", Func::Upper, 1, 1}, {"SUBSTR", Func::Substr, 2, 3}, {"PADR", Func::Padr, 2, 3},
    {"SPACE", Func::Space, 1, 1}, {"IIF", Func::Iif, 3, 3},       {"EMPTY", Func::Empty, 1, 1},
    {"DTOS", Func::Dtos, 1, 1},   {"VAL", Func::Val, 1, 1},       {"STR", Func::Str, 1, 3},
};

// Builds the tree in one left-to-right pass over s_, with pos_ as the shared cursor. A null node
// means that fail() has recorded an error, and each caller passes the null upward. The nodes copy
// their text, so the tree does not depend on s_ once parsing ends.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::unique_ptr<KeyExprNode> parseAll(std::string* why) {
        auto node = parseSum();
        skipBlanks();
        // A complete expression may still be followed by leftover text: "A B" parses A, then fails
        // here on 'B' at position 3.
        if (node && pos_ < s_.size()) fail("unexpected '" + std::string(1, s_[pos_]) + "'");
        if (!error_.empty()) {
            *why = error_;
            return nullptr;
        }
        return node;
    }

private:
    // Bounds recursion so that hostile or damaged text cannot exhaust the stack. parseSum() and
    // parseUnary() each count one, so a pair of parentheses costs two levels and 31 nested pairs
    // still fit. A chain such as A+B+C loops and costs no extra depth.
    static constexpr int kMaxDepth = 64;

    void fail(const std::string& msg) {
        // The first error wins, since it is closest to the cause. Positions are reported counting
        // from 1.
        if (error_.empty()) error_ = msg + " at position " + std::to_string(pos_ + 1);
    }
    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    // Consumes c if it is the next character after blanks. The blanks stay skipped even on false,
    // so a later error position points at a token.
    bool accept(char c) {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // The cast matters: passing a negative char to the std::is... functions is undefined
    // behaviour.
    static bool isIdentStart(char c) { return std::isalpha(uint8_t(c)) || c == '_'; }
    static bool isIdentChar(char c) { return std::isalnum(uint8_t(c)) || c == '_'; }

    std::string ident() {
        size_t start = pos_;
        while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }

    // Handles '+' and '-' at equal precedence. Each pass wraps the tree so far as the left
    // operand, so A-B+C becomes Add(Sub(A,B),C). Early returns leave depth_ raised, which does no
    // harm because an error is already recorded and the parse is over.
    std::unique_ptr<KeyExprNode> parseSum() {
        if (++depth_ > kMaxDepth) {
            fail("expression nested too deeply");
            return nullptr;
        }
        auto left = parseUnary();
        while (left && error_.empty()) {
            KeyExprNode::Kind kind;
            if (accept('+'))
                kind = KeyExprNode::Kind::Add;
            else if (peekMinus())
                kind = KeyExprNode::Kind::Sub;
            else
                break;
            auto right = parseUnary();
            if (!right) return nullptr;
            auto node = std::make_unique<KeyExprNode>();
            node->kind = kind;
            node->args.push_back(std::move(left));
            node->args.push_back(std::move(right));
            left = std::move(node);
        }
        --depth_;
        return error_.empty() ? std::move(left) : nullptr;
    }

    // A '-' that is a binary operator (not the '->' of an alias).
    bool peekMinus() {
        skipBlanks();
        // Unlike a pure look-ahead, a match is consumed. In "(A)->B" the '-' is refused here, the
        // sum ends, and parseAll() reports the unexpected '-' at position 4.
        if (pos_ < s_.size() && s_[pos_] == '-' && !(pos_ + 1 < s_.size() && s_[pos_ + 1] == '>')) {
            ++pos_;
            return true;
        }
        return false;
    }

    // A sign binds tighter than a binary operator, so -A+B becomes Add(Negate(A),B). Signs may
    // repeat; each one recurses and so counts against kMaxDepth.
    std::unique_ptr<KeyExprNode> parseUnary() {
        if (++depth_ > kMaxDepth) {
            fail("expression nested too deeply");
            return nullptr;
        }
        std::unique_ptr<KeyExprNode> out;
        if (accept('-')) {
            auto arg = parseUnary();
            if (arg) {
                out = std::make_unique<KeyExprNode>();
                out->kind = KeyExprNode::Kind::Negate;
                out->args.push_back(std::move(arg));
            }
        } else if (accept('+')) {
            // A leading '+' leaves no node behind: +A yields the same tree as A.
            out = parseUnary();
        } else {
            out = parsePrimary();
        }
        --depth_;
        return out;
    }

    std::unique_ptr<KeyExprNode> literal(Value v) {
        auto n = std::make_unique<KeyExprNode>();
        n->kind = KeyExprNode::Kind::Literal;
        n->literal = std::move(v);
        return n;
    }

    std::unique_ptr<KeyExprNode> parsePrimary() {
        skipBlanks();
        if (pos_ >= s_.size()) {
            fail("missing operand");
            return nullptr;
        }
        char c = s_[pos_];
        if (c == '(') {
            ++pos_;
            auto inner = parseSum();
            // Parentheses add no node either; the grouping survives only in the shape of the tree.
            if (inner && !accept(')')) fail("missing ')'");
            return error_.empty() ? std::move(inner) : nullptr;
        }
        if (c == '"' || c == '\'') return parseString(c);
        // A '.' starts a number only when a digit follows, so .5 is numeric while .T. goes on to
        // parseLogical().
        if (std::isdigit(uint8_t(c)) ||
            (c == '.' && pos_ + 1 < s_.size() && std::isdigit(uint8_t(s_[pos_ + 1]))))
            return parseNumber();
        if (c == '.') return parseLogical();
        if (isIdentStart(c)) return parseName();
        fail("unexpected '" + std::string(1, c) + "'");
        return nullptr;
    }

    std::unique_ptr<KeyExprNode> parseString(char quote) {
        // There are no escapes: the string runs to the next quote of the same kind, and the other
        // kind may appear inside it. On failure pos_ still marks the opening quote, so the message
        // points there.
        size_t end = s_.find(quote, pos_ + 1);
        if (end == std::string_view::npos) {
            fail("unterminated string");
            return nullptr;
        }
        Value v;
        v.type = KeyType::Character;
        v.text = std::string(s_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = end + 1;
        return literal(std::move(v));
    }

    std::unique_ptr<KeyExprNode> parseNumber() {
        size_t start = pos_;
        while (pos_ < s_.size() && std::isdigit(uint8_t(s_[pos_]))) ++pos_;
        int decimals = 0;
        // The point is taken only with a digit after it. For "12." the number is 12 and the '.' is
        // left for the caller to reject.
        if (pos_ + 1 < s_.size() && s_[pos_] == '.' && std::isdigit(uint8_t(s_[pos_ + 1]))) {
            ++pos_;
            while (pos_ < s_.size() && std::isdigit(uint8_t(s_[pos_]))) {
                ++pos_;
                ++decimals;
            }
        }
        Value v;
        v.type = KeyType::Numeric;
        // strtod needs a terminated string, which a view into s_ does not give, hence the copy.
        v.number = std::strtod(std::string(s_.substr(start, pos_ - start)).c_str(), nullptr);
        v.decimals = decimals;
        // A literal counts as 10 wide, plus the point and its decimals: 7 gets width 10, and 12.50
        // gets decimals 2 and width 13.
        v.width = decimals ? 10 + decimals + 1 : 10;
        return literal(std::move(v));
    }

    std::unique_ptr<KeyExprNode> parseLogical() {
        std::string_view rest = s_.substr(pos_);
        Value v;
        v.type = KeyType::Logical;
        // Accepts T or Y for true and F or N for false, in either case, with both dots and no
        // blanks between them.
        if (rest.size() >= 3 && rest[2] == '.' &&
            (rest[1] == 'T' || rest[1] == 't' || rest[1] == 'Y' || rest[1] == 'y')) {
            v.logical = true;
        } else if (rest.size() >= 3 && rest[2] == '.' &&
                   (rest[1] == 'F' || rest[1] == 'f' || rest[1] == 'N' || rest[1] == 'n')) {
            v.logical = false;
        } else {
            fail("unexpected '.'");
            return nullptr;
        }
        pos_ += 3;
        return literal(std::move(v));
    }

    // What follows the name decides its role: "->" makes it an alias, '(' a function, anything
    // else a bare field. Blanks may stand before either mark, so CUST -> NAME reads like
    // CUST->NAME.
    std::unique_ptr<KeyExprNode> parseName() {
        std::string name = ident();
        skipBlanks();
        if (s_.substr(pos_, 2) == "->") {
            pos_ += 2;
            skipBlanks();
            if (pos_ >= s_.size() || !isIdentStart(s_[pos_])) {
                fail("missing field name after '->'");
                return nullptr;
            }
            auto n = std::make_unique<KeyExprNode>();
            n->kind = KeyExprNode::Kind::Field;
            n->alias = name;
            n->field = ident();
            return n;
        }
        if (pos_ < s_.size() && s_[pos_] == '(') {
            ++pos_;
            return parseCall(name);
        }
        auto n = std::make_unique<KeyExprNode>();
        n->kind = KeyExprNode::Kind::Field;
        n->field = name;
        return n;
    }

    // Entered with the '(' already consumed. Arguments are full sums, so calls nest freely within
    // kMaxDepth.
    std::unique_ptr<KeyExprNode> parseCall(const std::string& name) {
        std::string up = collation::upper(name);
        const FuncInfo* info = nullptr;
        for (const auto& f : kFuncs)
            if (up == f.name) info = &f;
        if (!info) {
            fail("unknown function " + up + "()");
            return nullptr;
        }
        auto n = std::make_unique<KeyExprNode>();
        n->kind = KeyExprNode::Kind::Call;
        n->func = info->func;
        // An immediate ')' is an empty list. It is tested before the loop because parseSum() would
        // report a missing operand; SPACE() then fails the count check below instead.
        if (!accept(')')) {
            do {
                auto arg = parseSum();
                if (!arg) return nullptr;
                n->args.push_back(std::move(arg));
            } while (accept(','));
            if (!accept(')')) {
                fail("missing ')' after the arguments of " + up + "()");
                return nullptr;
            }
        }
        // Checked after the closing ')', so the position in this message is the one just past the
        // call.
        int argc = int(n->args.size());
        if (argc < info->minArgs || argc > info->maxArgs) {
            fail("wrong number of arguments to " + up + "()");
            return nullptr;
        }
        return n;
    }

    // Only viewed, so the caller's text must stay alive while parseAll() runs.
    std::string_view s_;
    size_t pos_ = 0;
    int depth_ = 0;
    std::string error_;
};

}  // namespace

std::unique_ptr<KeyExprNode> parseKeyExpr(std::string_view text, std::string* why) {
    return Parser(text).parseAll(why);
}

}  // namespace dbf
