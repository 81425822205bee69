#include "dbf/KeyExpr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbf/Collation.h"
#include "dbf/KeyExprNode.h"

namespace dbf {

// These are defined here because the header only forward-declares KeyExprNode, and the unique_ptr
// to the root needs the complete type to destroy it.
KeyExpr::~KeyExpr() = default;
KeyExpr::KeyExpr(KeyExpr&&) noexcept = default;
KeyExpr& KeyExpr::operator=(KeyExpr&&) noexcept = default;

namespace {

// upper(a) == upper(b), without building either string.
bool sameUpper(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (collation::upper(uint8_t(a[i])) != collation::upper(uint8_t(b[i]))) return false;
    return true;
}

// Whether ALIAS->Field may be read from a work area called have.
bool aliasAccepted(std::string_view a, std::string_view have) {
    // FIELD and _FIELD stand for the current work area whatever its alias is. The exact comparison
    // comes early, so a reference written in the same case skips the case folding.
    return a.empty() || a == have || sameUpper(a, "FIELD") || sameUpper(a, "_FIELD") || have.empty() ||
           sameUpper(a, have);
}

// The part of a size-byte string that SUBSTR(s, start[, len]) takes.
void substrRange(long size, double start, bool hasLen, double len, long* posOut, long* countOut) {
    long pos = long(start);
    if (pos < 0) {
        pos += size;
        if (pos < 0) pos = 0;
    } else if (pos > 0) {
        --pos;
    }
    long count = 0;
    if (pos < size) {
        count = size - pos;
        if (hasLen && long(len) < count) count = long(len);
        if (count < 0) count = 0;
    }
    *posOut = pos;
    *countOut = count;
}

struct Evaluator {
    const RecordView& rec;
    const std::string& exprText;
    const std::string& fileName;

    Status typeError(const std::string& what) const {
        return Status::fail(EG_DATATYPE, EDBF_DATATYPE, 0, fileName)
            .withDetail("expression \"" + exprText + "\": " + what);
    }

    // Number text of a DBF numeric field (blanks give 0).
    static double parseNumber(std::string_view s, int* decimals) {
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        bool neg = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
        while (i < s.size() && s[i] == ' ') ++i;
        double v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
        int dec = 0;
        if (i < s.size() && s[i] == '.') {
            ++i;
            double f = 0.1;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
                v += (s[i++] - '0') * f;
                f /= 10;
                ++dec;
            }
        }
        if (decimals) *decimals = dec;
        return neg ? -v : v;
    }

    // Short text or a non-digit among the first eight bytes gives 0, the empty date, so a blank
    // date field is no error.
    static long parseDate(std::string_view s) {
        if (s.size() < 8) return 0;
        int part[3] = {0, 0, 0};
        const int len[3] = {4, 2, 2};
        size_t at = 0;
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < len[p]; ++i, ++at) {
                if (s[at] < '0' || s[at] > '9') return 0;
                part[p] = part[p] * 10 + (s[at] - '0');
            }
        return julianFromYmd(part[0], part[1], part[2]);
    }

    // The alias is checked before the name, so a reference to another work area is reported as
    // such even if this table has a field of that name.
    Status field(const KeyExprNode& n, Value* out) const {
        if (!aliasAccepted(n.alias, rec.alias()))
            return Status::fail(EG_NOALIAS, 0, 0, fileName)
                .withDetail("expression \"" + exprText + "\": alias " + n.alias);
        FieldRef f;
        if (!rec.field(n.field, &f))
            return Status::error(14, 1003, 0, "Variable no existe", fileName)
                .withDetail("expression \"" + exprText + "\": no field " + n.field);
        switch (f.type) {
            case FieldType::Character:
                out->type = KeyType::Character;
                // Trailing blanks are kept, so the text is as long as the stored field and a key
                // built from it has the same length for every record.
                out->text.assign(f.bytes);
                return Status::ok();
            case FieldType::Numeric:
                out->type = KeyType::Numeric;
                out->number = parseNumber(f.bytes, nullptr);
                // The declared size travels with the number, since STR() without a width and
                // PADR() format with it.
                out->width = f.width;
                out->decimals = f.decimals;
                return Status::ok();
            case FieldType::Date:
                out->type = KeyType::Date;
                out->number = double(parseDate(f.bytes));
                return Status::ok();
            case FieldType::Logical: {
                char c = f.bytes.empty() ? ' ' : f.bytes[0];
                out->type = KeyType::Logical;
                out->logical = c == 'T' || c == 't' || c == 'Y' || c == 'y';
                return Status::ok();
            }
            case FieldType::Other:
                break;
        }
        return typeError("field " + n.field + " has a type keys cannot use");
    }

    // Evaluates an argument that must be numeric; fn is used only to name the function in the
    // error. A failure inside the argument is passed up unchanged.
    Status number(const KeyExprNode& n, double* v, const char* fn) const {
        Value x;
        Status s = eval(n, &x);
        if (!s) return s;
        if (x.type != KeyType::Numeric) return typeError(std::string("numeric argument expected by ") + fn);
        *v = x.number;
        return Status::ok();
    }

    Status text(const KeyExprNode& n, std::string* v, const char* fn) const {
        Value x;
        Status s = eval(n, &x);
        if (!s) return s;
        if (x.type != KeyType::Character)
            return typeError(std::string("character argument expected by ") + fn);
        *v = std::move(x.text);
        return Status::ok();
    }

    // Limits a length computed by an expression to 0..65535, so a huge value cannot ask for a huge
    // string. The negated comparison also sends NaN to 0.
    static size_t clampCount(double n) {
        if (!(n > 0)) return 0;
        return n > 65535 ? 65535 : size_t(n);
    }

    // Both operands are evaluated before their types are looked at, so an error inside either one
    // is reported ahead of a type mismatch.
    Status binary(const KeyExprNode& n, Value* out) const {
        Value a, b;
        Status s = eval(*n.args[0], &a);
        if (s) s = eval(*n.args[1], &b);
        if (!s) return s;
        bool add = n.kind == KeyExprNode::Kind::Add;
        if (add && a.type == KeyType::Character && b.type == KeyType::Character) {
            out->type = KeyType::Character;
            out->text = std::move(a.text);
            out->text += b.text;
            return Status::ok();
        }
        if (a.type == KeyType::Character && b.type == KeyType::Character) {
            out->type = KeyType::Character;
            if (add) {
                out->text = std::move(a.text);
                out->text += b.text;
            } else {  // the left operand's trailing blanks move to the end
                // "AB  " - "CD" gives "ABCD  ": the two trailing blanks move behind the right
                // operand and the total length stays 6, which keeps the key length constant.
                size_t end = a.text.find_last_not_of(' ');
                size_t kept = end == std::string::npos ? 0 : end + 1;
                out->text = a.text.substr(0, kept) + b.text + std::string(a.text.size() - kept, ' ');
            }
            return Status::ok();
        }
        if (a.type == KeyType::Numeric && b.type == KeyType::Numeric) {
            out->type = KeyType::Numeric;
            out->number = add ? a.number + b.number : a.number - b.number;
            // The result takes the larger number of decimals and a width of 10, plus room for the
            // point and decimals if there are any: with two decimals the width is 13.
            out->decimals = a.decimals > b.decimals ? a.decimals : b.decimals;
            out->width = out->decimals ? 10 + out->decimals + 1 : 10;
            return Status::ok();
        }
        if (a.type == KeyType::Date && b.type == KeyType::Numeric) {
            out->type = KeyType::Date;
            out->number = add ? a.number + b.number : a.number - b.number;
            return Status::ok();
        }
        // Number plus date is accepted like date plus number, but number minus date has no branch
        // and ends in the type error.
        if (add && a.type == KeyType::Numeric && b.type == KeyType::Date) {
            out->type = KeyType::Date;
            out->number = a.number + b.number;
            return Status::ok();
        }
        // The difference of two dates is a plain number of days, no longer a date.
        if (!add && a.type == KeyType::Date && b.type == KeyType::Date) {
            out->type = KeyType::Numeric;
            out->number = a.number - b.number;
            out->width = 10;
            out->decimals = 0;
            return Status::ok();
        }
        return typeError(add ? "operands of + do not match" : "operands of - do not match");
    }

    // Required arguments are indexed without a check and only the optional ones test the size, so
    // the tree must already hold the right argument count for each function.
    Status call(const KeyExprNode& n, Value* out) const {
        const auto& a = n.args;
        Status s;
        switch (n.func) {
            case Func::Upper: {
                std::string t;
                if (!(s = text(*a[0], &t, "UPPER"))) return s;
                out->type = KeyType::Character;
                for (char& c : t) c = char(collation::upper(uint8_t(c)));
                out->text = std::move(t);
                return s;
            }
            case Func::Substr: {
                std::string t;
                double start, len = 0;
                if (!(s = text(*a[0], &t, "SUBSTR")) || !(s = number(*a[1], &start, "SUBSTR"))) return s;
                if (a.size() > 2 && !(s = number(*a[2], &len, "SUBSTR"))) return s;
                long pos, count;
                substrRange(long(t.size()), start, a.size() > 2, len, &pos, &count);
                out->type = KeyType::Character;
                out->text.clear();
                // With a count of 0 the offset may lie past the end of the text, so nothing may be
                // erased then; the result stays empty.
                if (count > 0) {
                    t.erase(0, size_t(pos));
                    t.resize(size_t(count));
                    out->text = std::move(t);
                }
                return s;
            }
            case Func::Padr: {
                Value x;
                double len;
                if (!(s = eval(*a[0], &x)) || !(s = number(*a[1], &len, "PADR"))) return s;
                std::string fill = " ";
                if (a.size() > 2 && !(s = text(*a[2], &fill, "PADR"))) return s;
                std::string t;
                if (x.type == KeyType::Character) {
                    t = x.text;
                } else if (x.type == KeyType::Numeric) {
                    // A number is first printed with its own width and decimals and then loses its
                    // leading blanks: 5 from a field with two decimals becomes "5.00" before it is
                    // padded.
                    t = formatNumber(x.number, x.width, x.decimals);
                    t.erase(0, t.find_first_not_of(' ') == std::string::npos ? t.size()
                                                                             : t.find_first_not_of(' '));
                } else if (x.type == KeyType::Date) {
                    return typeError("PADR() of a date is not supported in keys");
                }
                size_t width = clampCount(len);
                // Cuts a longer text as well as padding a shorter one, and uses only the first
                // byte of the fill: PADR("ABC", 5, "xy") gives "ABCxx".
                t.resize(width, fill.empty() ? ' ' : fill[0]);
                out->type = KeyType::Character;
                out->text = std::move(t);
                return s;
            }
            case Func::Space: {
                double len;
                if (!(s = number(*a[0], &len, "SPACE"))) return s;
                out->type = KeyType::Character;
                out->text.assign(clampCount(len), ' ');
                return s;
            }
            case Func::Iif: {
                Value c;
                if (!(s = eval(*a[0], &c))) return s;
                if (c.type != KeyType::Logical) return typeError("logical condition expected by IIF");
                // Only the chosen branch is evaluated, so an error or a type mismatch in the other
                // one goes unnoticed for this record.
                return eval(*a[c.logical ? 1 : 2], out);
            }
            case Func::Empty: {
                Value x;
                if (!(s = eval(*a[0], &x))) return s;
                bool empty = false;
                switch (x.type) {
                    case KeyType::Character:
                        // Tabs and line ends count as empty along with blanks. copyKey() tests the
                        // same set of characters and must change together with this one.
                        empty = x.text.find_first_not_of(" \t\r\n") == std::string::npos;
                        break;
                    case KeyType::Numeric:
                    case KeyType::Date:
                        empty = x.number == 0;
                        break;
                    case KeyType::Logical:
                        empty = !x.logical;
                        break;
                }
                out->type = KeyType::Logical;
                out->logical = empty;
                return s;
            }
            case Func::Dtos: {
                Value x;
                if (!(s = eval(*a[0], &x))) return s;
                if (x.type != KeyType::Date) return typeError("date argument expected by DTOS");
                int y, m, d;
                ymdFromJulian(long(x.number), &y, &m, &d);
                out->type = KeyType::Character;
                // Year 0 marks the empty date, which becomes eight blanks and so keeps the length
                // of a real date. Blanks also sort before digits, which puts empty dates first.
                if (y == 0) {
                    out->text.assign(8, ' ');
                } else {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
                    out->text = buf;
                }
                return s;
            }
            case Func::Val: {
                std::string t;
                if (!(s = text(*a[0], &t, "VAL"))) return s;
                int dec = 0;
                out->type = KeyType::Numeric;
                out->number = parseNumber(t, &dec);
                out->decimals = dec;
                // Width and decimals follow the text itself, so "3.14" gives 13 and 2 while "314"
                // gives 10 and 0; STR() without a width then prints them differently.
                out->width = dec ? 10 + dec + 1 : 10;
                return s;
            }
            case Func::Str: {
                Value x;
                if (!(s = eval(*a[0], &x))) return s;
                if (x.type != KeyType::Numeric) return typeError("numeric argument expected by STR");
                // Starts from the size carried by the value; the arguments below override it.
                int width = x.width, dec = x.decimals;
                if (a.size() > 1) {
                    double w;
                    if (!(s = number(*a[1], &w, "STR"))) return s;
                    // A width below 1 selects 10 and keeps the value's decimals, while a real
                    // width drops them unless a third argument follows. For a field with two
                    // decimals, STR(f, 0) prints 10 wide with two decimals and STR(f, 6) prints 6
                    // wide with none.
                    if (w < 1) {
                        width = 10;
                    } else {
                        width = w > 255 ? 255 : int(w);
                        dec = 0;
                    }
                }
                if (a.size() > 2) {
                    double d;
                    if (!(s = number(*a[2], &d, "STR"))) return s;
                    // Decimals are limited to 0..15 and a fraction in the argument is cut off.
                    dec = d < 0 ? 0 : (d > 15 ? 15 : int(d));
                }
                out->type = KeyType::Character;
                out->text = formatNumber(x.number, width, dec);
                return s;
            }
        }
        return typeError("unknown function");
    }

    // Dispatches on the node kind and recurses through field(), call() and binary(). The tree is
    // only read, so one parsed expression serves any number of records.
    Status eval(const KeyExprNode& n, Value* out) const {
        switch (n.kind) {
            case KeyExprNode::Kind::Literal:
                *out = n.literal;
                return Status::ok();
            case KeyExprNode::Kind::Field:
                return field(n, out);
            case KeyExprNode::Kind::Call:
                return call(n, out);
            case KeyExprNode::Kind::Add:
            case KeyExprNode::Kind::Sub:
                return binary(n, out);
            case KeyExprNode::Kind::Negate: {
                Status s = eval(*n.args[0], out);
                if (!s) return s;
                if (out->type != KeyType::Numeric) return typeError("numeric operand expected by -");
                // Only the sign changes; width and decimals stay those of the operand.
                out->number = -out->number;
                return s;
            }
        }
        return typeError("bad node");
    }
};

}  // namespace

Status KeyExpr::parse(std::string_view text, const std::string& fileName, std::unique_ptr<KeyExpr>* out) {
    std::string why;
    auto root = parseKeyExpr(text, &why);
    if (!root)
        return Status::fail(EG_SYNTAX, 1449, 0, fileName)
            .withDetail("key expression \"" + std::string(text) + "\": " + why);
    // Uses new directly because the constructor is private and std::make_unique could not reach
    // it.
    std::unique_ptr<KeyExpr> e(new KeyExpr());
    e->text_ = std::string(text);
    e->fileName_ = fileName;
    e->root_ = std::move(root);
    // The pieces point at nodes owned by root_, so root_ must be set first and stay unchanged
    // while they exist. A failed attempt may have added some pieces already; they are cleared,
    // since a partial list would build a truncated key.
    if (!e->appendPieces(*e->root_)) e->pieces_.clear();
    *out = std::move(e);
    return Status::ok();
}

Status KeyExpr::evaluate(const RecordView& record, Value* out) const {
    *out = Value();
    // The result was reset just above, so nothing from the caller's previous value, such as an old
    // width or text, shows through.
    return Evaluator{record, text_, fileName_}.eval(*root_, out);
}

Status KeyExpr::keyInfo(const RecordView& blankRecord, KeyType* type, int* keyLen) const {
    Value v;
    Status s = evaluate(blankRecord, &v);
    if (!s) return s;
    *type = v.type;
    switch (v.type) {
        case KeyType::Character:
            if (v.text.empty() || v.text.size() > 240)
                return Status::fail(EG_DATAWIDTH, EDBF_DATAWIDTH, 0, fileName_)
                    .withDetail("key expression \"" + text_ + "\": key length " +
                                std::to_string(v.text.size()));
            *keyLen = int(v.text.size());
            break;
        case KeyType::Numeric:
        case KeyType::Date:
            *keyLen = 8;
            break;
        case KeyType::Logical:
            *keyLen = 1;
            break;
    }
    return s;
}

// Adds the pieces of a subtree from left to right, the order in which their bytes are joined.
// Field types are unknown at this point, so a sum of numeric fields passes too; copyKey() notices
// it per record and leaves it to the tree. Anything not recognised, even a string literal between
// two fields, returns false and gives up the piece route for the whole expression.
bool KeyExpr::appendPieces(const KeyExprNode& n) {
    using Kind = KeyExprNode::Kind;
    auto numericLiteral = [](const KeyExprNode& x) {
        return x.kind == Kind::Literal && x.literal.type == KeyType::Numeric;
    };
    switch (n.kind) {
        case Kind::Add:
            return appendPieces(*n.args[0]) && appendPieces(*n.args[1]);
        case Kind::Field:
            pieces_.emplace_back().field = &n;
            return true;
        case Kind::Call:
            if (n.func == Func::Iif) return appendDescending(n);
            // SUBSTR() qualifies only on a bare field with literal positions, because these are
            // stored once here and reused for every record.
            if (n.func != Func::Substr || n.args[0]->kind != Kind::Field || !numericLiteral(*n.args[1]) ||
                (n.args.size() > 2 && !numericLiteral(*n.args[2])))
                return false;
            {
                Piece& p = pieces_.emplace_back();
                p.field = n.args[0].get();
                p.substr = true;
                p.start = n.args[1]->literal.number;
                p.hasLen = n.args.size() > 2;
                p.len = p.hasLen ? n.args[2]->literal.number : 0;
            }
            return true;
        default:
            return false;
    }
}

bool KeyExpr::appendDescending(const KeyExprNode& n) {
    using Kind = KeyExprNode::Kind;
    auto isCall = [](const KeyExprNode& x, Func f, size_t argc) {
        return x.kind == Kind::Call && x.func == f && x.args.size() == argc;
    };
    auto isLiteral = [](const KeyExprNode& x, KeyType type) {
        return x.kind == Kind::Literal && x.literal.type == type;
    };
    if (!isCall(n, Func::Iif, 3)) return false;
    const KeyExprNode& cond = *n.args[0];
    const KeyExprNode& blank = *n.args[1];
    const KeyExprNode& str = *n.args[2];
    if (!isCall(cond, Func::Empty, 1) || cond.args[0]->kind != Kind::Field) return false;
    if (!isLiteral(blank, KeyType::Character)) return false;
    // STR() with a width of at least 1 prints no decimals.
    if (!isCall(str, Func::Str, 2) || !isLiteral(*str.args[1], KeyType::Numeric) ||
        !(str.args[1]->literal.number >= 1))
        return false;
    const KeyExprNode& diff = *str.args[0];
    if (diff.kind != Kind::Sub || !isLiteral(*diff.args[0], KeyType::Numeric) ||
        !isCall(*diff.args[1], Func::Val, 1) || diff.args[1]->args[0]->kind != Kind::Field)
        return false;
    Piece p;
    p.field = cond.args[0].get();
    p.valField = diff.args[1]->args[0].get();
    p.blank = blank.literal.text;
    p.top = diff.args[0]->literal.number;
    const double w = str.args[1]->literal.number;
    p.width = w > 255 ? 255 : int(w);
    pieces_.push_back(std::move(p));
    return true;
}

// The key text of a pieces-only expression; false when any field is missing,
// not character or refused by its alias (the tree then reports the error).
bool KeyExpr::copyKey(const RecordView& record, std::string* text) const {
    // Repeats the alias rule of the tree and checks the type for each record, since parsing never
    // saw the table.
    auto characterField = [&record](const KeyExprNode& field, FieldRef* f) {
        return aliasAccepted(field.alias, record.alias()) && record.field(field.field, f) &&
               f->type == FieldType::Character;
    };
    // Clearing keeps the capacity of the caller's string, so a string reused from key to key needs
    // no new memory once it is large enough.
    text->clear();
    for (const Piece& p : pieces_) {
        FieldRef f;
        if (!characterField(*p.field, &f)) return false;
        if (p.valField) {  // the same steps as the tree: EMPTY(), VAL(), the subtraction, STR()
            FieldRef v;
            // Checked even if the blank text would be chosen, where the tree would not read this
            // field at all. That is harmless to the result, because a refusal only hands the
            // record to the tree.
            if (!characterField(*p.valField, &v)) return false;
            if (f.bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
                text->append(p.blank);
            else
                text->append(formatNumber(p.top - Evaluator::parseNumber(v.bytes, nullptr), p.width, 0));
            continue;
        }
        std::string_view bytes = f.bytes;
        if (p.substr) {
            long pos, count;
            substrRange(long(bytes.size()), p.start, p.hasLen, p.len, &pos, &count);
            // The test for a positive count is needed: a start of 20 in a 5-byte field gives
            // offset 19, and string_view::substr throws for an offset past the end.
            bytes = count > 0 ? bytes.substr(size_t(pos), size_t(count)) : std::string_view();
        }
        text->append(bytes);
    }
    return true;
}

Status KeyExpr::makeKey(const RecordView& record, int keyLen, std::string* key) const {
    // A refused copy may leave part of a key in the string; the tree route below replaces it on
    // success.
    if (!pieces_.empty() && copyKey(record, key)) {  // built in place: no allocation per key
        // Piece keys are always character keys, so they are cut or blank-padded to keyLen here
        // without passing through encodeKey(). A negative length counts as 0.
        key->resize(size_t(keyLen < 0 ? 0 : keyLen), ' ');
        return Status::ok();
    }
    Value v;
    Status s = evaluate(record, &v);
    // Reached for expressions without pieces and for records the pieces cannot serve; on failure
    // the Status of the evaluation is returned and nothing is encoded.
    if (s) *key = encodeKey(v, keyLen);
    return s;
}

}  // namespace dbf
