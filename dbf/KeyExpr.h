#pragma once
// Index key expressions: the subset of the runtime's expression language that
// tag keys use, parsed once and evaluated per record.
//
//   ALIAS->Field, bare field names, + and -, numeric and string literals
//   ("..." or '...'), .T./.F., UPPER, SUBSTR, PADR, SPACE, IIF, EMPTY, DTOS,
//   VAL, STR.
//
// Unknown functions and syntax errors are refused at parse time with an error
// naming the expression. Evaluation never throws; a type mismatch is an
// EG_DATATYPE error.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/Status.h"

namespace dbf {

// Type of a DBF field as the expression sees it. Other covers memo and every
// foreign type, which expressions cannot use.
enum class FieldType : char { Character = 'C', Numeric = 'N', Date = 'D', Logical = 'L', Other = '?' };

// One field of the current record.
struct FieldRef {
    FieldType type = FieldType::Other;
    int width = 0;
    int decimals = 0;
    std::string_view bytes;  // raw field bytes exactly as stored in the DBF record (width bytes)
};

// The record an expression is evaluated against; the table implements it.
class RecordView {
public:
    virtual ~RecordView() = default;
    // Alias of the work area ("HNOMINA"). An ALIAS->Field reference is accepted
    // only when ALIAS equals it (case-insensitive); an empty alias accepts any.
    virtual std::string_view alias() const = 0;
    // Looks a field up by name, case-insensitive. False when the table has none.
    virtual bool field(std::string_view name, FieldRef* out) const = 0;
};

// Type of a key (and of an expression's value).
enum class KeyType : char { Character = 'C', Numeric = 'N', Date = 'D', Logical = 'L' };

// A value produced by evaluation.
struct Value {
    KeyType type = KeyType::Character;
    std::string text;   // Character
    double number = 0;  // Numeric; Date: Julian day number (0 = empty date)
    int width = 10;     // Numeric: display width for STR() without a length
    int decimals = 0;   // Numeric: decimals for STR() without a length
    bool logical = false;
};

// Key bytes of a value as stored in the index (cut or blank-padded to keyLen
// for characters; 8-byte ordered doubles for numbers and dates, or for a
// foreign numeric key of length 4 the big-endian int32 + 2^31; 'T'/'F').
std::string encodeKey(const Value& value, int keyLen);

// Ordered-double encoding of the index (memcmp gives numeric order), and back.
std::string encodeDouble(double value);
double decodeDouble(std::string_view eightBytes);

// Julian day number of a date and back (0 = empty date). Invalid dates give 0.
long julianFromYmd(int year, int month, int day);
void ymdFromJulian(long julian, int* year, int* month, int* day);

// Harbour STR(): right-aligned, '-' before the first digit, rounded at the last
// decimal, '*' x width when it does not fit.
std::string formatNumber(double value, int width, int decimals);

class KeyExprNode;

class KeyExpr {
public:
    ~KeyExpr();
    KeyExpr(KeyExpr&&) noexcept;
    KeyExpr& operator=(KeyExpr&&) noexcept;

    // Parses text. fileName is put in the error (the index file the text came from).
    // Error: EG_SYNTAX, description naming the expression.
    static Status parse(std::string_view text, const std::string& fileName, std::unique_ptr<KeyExpr>* out);

    // Evaluates against a record.
    Status evaluate(const RecordView& record, Value* out) const;

    // Evaluates against the blank record to fix the key type and key length, as
    // the runtime does when a tag is created: character keys take the length of
    // the result (1..240), numbers and dates 8, logicals 1.
    Status keyInfo(const RecordView& blankRecord, KeyType* type, int* keyLen) const;

    // Evaluates and encodes in one step (the bytes stored in the index). On
    // error *key is left unspecified.
    Status makeKey(const RecordView& record, int keyLen, std::string* key) const;

    const std::string& text() const { return text_; }

private:
    KeyExpr() = default;
    // A key that is only character fields, SUBSTR()s of them with literal
    // positions and descending numbers, joined by +, is built straight from
    // the record bytes.
    struct Piece {
        const KeyExprNode* field = nullptr;
        bool substr = false;
        double start = 0;
        bool hasLen = false;
        double len = 0;
        // A descending number, the usual way to order a field backwards:
        //   IIF(EMPTY(field), "blank", STR(top - VAL(valField), width))
        // with literal text, number and width (at least 1).
        const KeyExprNode* valField = nullptr;  // set for this form only
        std::string blank;
        double top = 0;
        int width = 0;
    };
    bool appendDescending(const KeyExprNode& n);
    bool appendPieces(const KeyExprNode& n);
    bool copyKey(const RecordView& record, std::string* text) const;

    std::string text_;
    std::string fileName_;
    std::unique_ptr<KeyExprNode> root_;
    std::vector<Piece> pieces_;  // empty: evaluate the tree
};

}  // namespace dbf
