#pragma once
// Parsed form of a key expression (internal to KeyExpr).
#include <memory>
#include <string>
#include <vector>

#include "dbf/KeyExpr.h"

namespace dbf {

enum class Func { Upper, Substr, Padr, Space, Iif, Empty, Dtos, Val, Str };

class KeyExprNode {
public:
    enum class Kind { Literal, Field, Call, Add, Sub, Negate };

    Kind kind = Kind::Literal;
    Value literal;                                   // Literal
    std::string alias;                               // Field: alias as written (empty when bare)
    std::string field;                               // Field: name as written
    Func func = Func::Upper;                         // Call
    std::vector<std::unique_ptr<KeyExprNode>> args;  // Call arguments; Add/Sub: 2; Negate: 1
};

// Parses text into a tree; on failure returns nullptr and sets *why.
std::unique_ptr<KeyExprNode> parseKeyExpr(std::string_view text, std::string* why);

}  // namespace dbf
