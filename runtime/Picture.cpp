/*
 * Turns runtime values into text laid out by a picture string, and reads edited text back into
 * values. A picture is first parsed into a PictureInfo, which holds the function flags and a mask
 * with one slot per character. transform sends a value to the text maker for its kind and then
 * through finish, which applies blanking, left alignment and the width limit. parseEdited goes the
 * other way, and reports text that can't be read or doesn't fit the field by returning false.
 * editPicture supplies a mask where the picture has none, so that an edit has positions to type
 * into.
 */
#include "runtime/Picture.h"

namespace runtime {
namespace {

// A point or a comma has no case here and so counts as a literal: the cursor can't edit it, though
// numberText gives both a meaning of their own.
PictureSlot slotOf(QChar c) {
    switch (c.unicode()) {
        case '9':
        case '$':
        case '*':
            return PictureSlot::Digit;
        case '#':
            return PictureSlot::DigitSign;
        case 'A':
        case 'a':
            return PictureSlot::Letter;
        case 'N':
        case 'n':
            return PictureSlot::Alnum;
        case 'X':
        case 'x':
            return PictureSlot::Any;
        case '!':
            return PictureSlot::Upper;
        case 'L':
        case 'l':
            return PictureSlot::Logical;
        case 'Y':
        case 'y':
            return PictureSlot::YesNo;
        default:
            return PictureSlot::Literal;
    }
}

// The one place that sets a mask. positions must stay the same length as mask, because textText
// and logicalText index both with the same number; decimalPos is -1 when the mask has no point.
void setMask(PictureInfo* info, const QString& mask) {
    info->mask = mask;
    info->positions.clear();
    for (QChar c : mask) info->positions.append(slotOf(c));
    info->decimalPos = int(mask.indexOf(u'.'));
}

bool isNumberDigitPosition(QChar c) {
    return c == u'9' || c == u'#' || c == u'$' || c == u'*';
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The order matters. Blanking keeps the text's length, so a blanked field still covers its place.
// Alignment comes before the cut, so leading blanks don't use up the visible width: "    12" cut
// to 3 gives "12 " and not three blanks.
QString finish(QString text, const PictureInfo& p, bool empty) {
    if (p.blankWhenZero && empty) text = QString(text.size(), u' ');
    if (p.leftAlign) {
        const qsizetype n = text.size();
        text = text.trimmed().leftJustified(n, u' ');
    }
    if (p.scrollWidth > 0 && text.size() > p.scrollWidth) text.truncate(p.scrollWidth);
    return text;
}

QString numberText(const Decimal& value, const PictureInfo& p) {
    if (p.mask.isEmpty()) {
        QString s = value.toString(value.scale());
        if (p.exchange) s.replace(u'.', u',');
        return s;
    }
    // The first pass measures the mask. A point separates decimals only after at least one digit
    // position, so "9,999.99" has 4 integer and 2 decimal digits and width 7, while in ".99" the
    // point is a literal before two integer digits.
    int intDigits = 0;
    int decDigits = 0;
    bool point = false;
    for (QChar c : p.mask) {
        if (c == u'.' && !point && intDigits > 0)
            point = true;
        else if (isNumberDigitPosition(c))
            ++(point ? decDigits : intDigits);
    }
    if (point && decDigits == 0) point = false;  // "999." has no decimal part: its point is a literal
    const int width = intDigits + (point ? decDigits + 1 : 0);
    const QString str = value.toString(point ? decDigits : 0);
    // str already holds the sign, so a minus needs a digit position of its own: -123 fits "9999"
    // but becomes "***" in "999".
    if (str.size() > width) {  // overflow: stars over the number, other literals kept
        QString stars = p.mask;
        for (QChar& c : stars)
            if (isNumberDigitPosition(c) || c == u'.' || c == u',') c = u'*';
        return stars;
    }
    // Right-justified to exactly the mask's digit positions plus the point, so the second pass can
    // hand out one character per position. With 1234.5 in "9,999.99", padded is "1234.50" and the
    // commas are added on the way.
    const QString padded = str.rightJustified(width, u' ');

    QString out;
    int next = 0;  // index into padded
    bool started = false;
    bool pointDone = false;
    for (QChar c : p.mask) {
        if (isNumberDigitPosition(c) && next < width) {
            started = true;
            QChar ch = padded[next++];
            if ((c == u'$' || c == u'*') && ch == u' ') ch = c;
            out += ch;
        } else if (c == u'.' && started && point && !pointDone) {
            pointDone = true;
            out += p.decimalChar();
            // The point takes a place in padded too; without this step the next digit position
            // would print it a second time.
            ++next;
        } else if (c == u',' && started) {
            // A comma shows only when a digit stands before it. For -123 in "9,999" the minus
            // comes first, so the comma's place takes the sign and the result is " -123". For 12
            // in "*,***" the fill continues across it, giving "***12".
            if (next > 0 && isAsciiDigit(padded[next - 1])) {
                out += p.groupChar();
            } else if (!out.isEmpty() && out.back() == u'-') {
                out.back() = u' ';  // the sign moves up to stay next to the digits
                out += u'-';
            } else {
                out += (!out.isEmpty() && out.back() == u'*') ? u'*' : u' ';
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Without the remain flag a literal replaces the text character at its place; with it the literal
// is inserted and no text is used up. "1234" in "99-99" gives "12-4", but in "@R 99-99" gives
// "12-34". Text left over after the last slot is dropped.
QString textText(const QString& text, const PictureInfo& p) {
    // The copy has a mask, so the nested call can't come back into this branch. "01/02/2024"
    // becomes "01-02-2024", the dashes replacing the slashes.
    if (p.mask.isEmpty() && p.date) {  // "@D": the text laid on the date template
        PictureInfo onDate = p;
        setMask(&onDate, QStringLiteral("XX-XX-XXXX"));
        return textText(text, onDate);
    }
    if (p.mask.isEmpty()) return p.upper ? text.toUpper() : text;
    QString out;
    qsizetype at = 0;
    bool anySlot = false;
    for (int i = 0; i < p.mask.size(); ++i) {
        const QChar c = p.mask[i];
        const PictureSlot slot = p.positions[i];
        if (at < text.size()) {
            const QChar ch = text[at];
            if (slot == PictureSlot::Literal) {
                out += c;
                if (!p.remain) ++at;
                continue;
            }
            anySlot = true;
            ++at;
            if (slot == PictureSlot::YesNo) {
                const QChar u = ch.toUpper();
                out += (u == u'T' || u == u'Y') ? u'Y' : u'N';
            } else {
                out += (slot == PictureSlot::Upper || p.upper) ? ch.toUpper() : ch;
            }
        } else if (!p.remain) {
            // When the text runs out the result ends here, shorter than the mask; with the remain
            // flag the rest of the mask is still written, with blanks in its slots.
            break;
        } else {
            out += slot == PictureSlot::Literal ? c : u' ';
        }
    }
    // A mask made only of literals acts as a prefix: "12" in "@R --" gives "--12".
    if (p.remain && !anySlot && at < text.size()) out += p.upper ? text.mid(at).toUpper() : text.mid(at);
    return out;
}

QString logicalText(bool value, const PictureInfo& p) {
    // The first Y, L or # position decides between Y/N and T/F; a mask with none of them gives
    // T/F.
    for (int i = 0; i < p.mask.size(); ++i) {
        if (p.positions[i] == PictureSlot::YesNo) return value ? QStringLiteral("Y") : QStringLiteral("N");
        if (p.positions[i] == PictureSlot::Logical || p.mask[i] == u'#') break;
    }
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

// Rebuilds a plain number with '.' as its point, whatever decimalChar is, because Decimal::parse
// takes no other. Blanks and group characters are skipped wherever they stand, a sign counts only
// before the first digit or point, and a second point is refused.
bool parseNumber(const QString& shown, const PictureInfo& p, int width, int decimals, Value* out) {
    QString plain;
    bool negative = false;
    bool point = false;
    for (QChar c : shown) {
        if (isAsciiDigit(c)) {
            plain += c;
        } else if (c == u'-' && plain.isEmpty() && !negative && !point) {
            negative = true;
        } else if (c == u'+' && plain.isEmpty() && !negative && !point) {
            // a plus sign changes nothing
        } else if (c == p.decimalChar() && !point) {
            point = true;
            plain += u'.';
        } else if (c != u' ' && c != p.groupChar()) {
            return false;
        }
    }
    Decimal d;
    // Text without digits, such as blanks, a lone sign or a lone point, leaves d at zero and isn't
    // an error.
    if (!plain.isEmpty() && plain != u'.') {
        const auto parsed = Decimal::parse(plain);
        if (!parsed) return false;
        d = negative ? -*parsed : *parsed;
    }
    d = d.round(qMax(decimals, 0));
    // The text itself isn't used; the call only tests that the rounded number fits the field, so
    // 1000 is refused for width 3. A width of 0 or less skips the test.
    if (width > 0) {
        QString fieldText;
        if (!d.toFieldText(width, qMax(decimals, 0), &fieldText)) return false;
    }
    *out = Value(d);
    return true;
}

// The reverse of textText: with the remain flag the mask's literals are taken out again, so
// "12-34" under "@R 99-99" is stored as "1234". Without it they are part of the value and stay.
bool parseText(const QString& shown, const PictureInfo& p, int width, Value* out) {
    QString text;
    for (int i = 0; i < shown.size(); ++i) {
        const bool inMask = i < p.positions.size();
        if (p.remain && inMask && p.positions[i] == PictureSlot::Literal) continue;
        const QChar c = shown[i];
        text += (p.upper || (inMask && p.positions[i] == PictureSlot::Upper)) ? c.toUpper() : c;
    }
    if (width > 0) {
        // Only blanks may be lost past the width; any other character there refuses the whole
        // text. Shorter text is padded, so the value has exactly width characters.
        if (text.size() > width) {
            if (!text.mid(width).trimmed().isEmpty()) return false;
            text.truncate(width);
        }
        text = text.leftJustified(width, u' ');
    }
    *out = Value(text);
    return true;
}

}  // namespace

bool PictureInfo::isEditable(int pos) const {
    return pos >= 0 && pos < positions.size() && positions[pos] != PictureSlot::Literal;
}

bool PictureInfo::accepts(int pos, QChar c, Value::Kind kind) const {
    if (!isEditable(pos)) return false;
    const bool sign = c == u'-' || c == u'+';
    switch (positions[pos]) {
        case PictureSlot::Literal:
            return false;
        case PictureSlot::Digit:
            // A number's sign and leading blanks sit in ordinary digit positions, so these are
            // accepted for numeric values; in a text or date the same slot takes digits only.
            return isAsciiDigit(c) || (kind == Value::Kind::Numeric && (sign || c == u' '));
        case PictureSlot::DigitSign:
            return isAsciiDigit(c) || sign || c == u' ';
        case PictureSlot::Letter:
            return c.isLetter();
        case PictureSlot::Alnum:
            return c.isLetterOrNumber();
        case PictureSlot::Any:
        case PictureSlot::Upper:
            return c.isPrint();
        case PictureSlot::Logical:
            return QStringLiteral("TFYNtfyn").contains(c);
        case PictureSlot::YesNo:
            return QStringLiteral("YNyn").contains(c);
    }
    return false;
}

// Raises the letters that accepts lets through in either case, so a "t" typed in a logical slot
// shows as "T".
QChar PictureInfo::inputChar(int pos, QChar c) const {
    if (upper || (pos >= 0 && pos < positions.size() &&
                  (positions[pos] == PictureSlot::Upper || positions[pos] == PictureSlot::Logical ||
                   positions[pos] == PictureSlot::YesNo)))
        return c.toUpper();
    return c;
}

PictureInfo parsePicture(const QString& picture) {
    PictureInfo info;
    QString mask = picture;
    if (picture.startsWith(u'@')) {
        // The functions run from the '@' to the first blank and the mask is all that follows: "@E
        // 999.99" gives "E" and "999.99". Without a blank there are only functions and the mask is
        // empty.
        qsizetype end = picture.indexOf(u' ');
        info.functions = picture.mid(1, end < 0 ? -1 : end - 1);
        mask = end < 0 ? QString() : picture.mid(end + 1);
        for (qsizetype i = 0; i < info.functions.size(); ++i) {
            switch (info.functions[i].toUpper().unicode()) {
                case 'E':
                    info.exchange = true;
                    break;
                case 'Z':
                    info.blankWhenZero = true;
                    break;
                case '!':
                    info.upper = true;
                    break;
                case 'K':
                    info.clearOnFirstKey = true;
                    break;
                case 'R':
                    info.remain = true;
                    break;
                case 'B':
                    info.leftAlign = true;
                    break;
                case 'D':
                    info.date = true;
                    break;
                case 'S':
                    // Starts from zero, so a later S replaces an earlier one. The loop moves i
                    // over the digits it reads, "S20" giving 20, and the outer loop goes on after
                    // them. A bare S leaves 0, which finish takes as no limit.
                    info.scrollWidth = 0;
                    while (i + 1 < info.functions.size() && isAsciiDigit(info.functions[i + 1]))
                        info.scrollWidth = info.scrollWidth * 10 + (info.functions[++i].unicode() - '0');
                    break;
                default:
                    break;
            }
        }
    }
    setMask(&info, mask);
    return info;
}

// A date is always edited on its own template, even when the picture brings a mask. For other
// kinds a mask in the picture wins, and only an empty one is filled in from the field's size; the
// function flags are kept in each case.
PictureInfo editPicture(const QString& picture, Value::Kind kind, int width, int decimals) {
    PictureInfo info = parsePicture(picture);
    if (kind == Value::Kind::Date)
        setMask(&info, QStringLiteral("99-99-9999"));
    else if (!info.mask.isEmpty())
        return info;
    else if (kind == Value::Kind::Numeric)
        setMask(&info, fieldPicture(width > 0 ? width : 10, decimals));
    else if (kind == Value::Kind::Character)
        setMask(&info, QString(qMax(width, 0), info.upper ? u'!' : u'X'));
    else if (kind == Value::Kind::Logical)
        setMask(&info, QStringLiteral("L"));
    return info;
}

// width counts the point as well: width 8 with 2 decimals gives "99999.99".
QString fieldPicture(int width, int decimals) {
    if (decimals > 0) return QString(qMax(width - decimals - 1, 0), u'9') + u'.' + QString(decimals, u'9');
    return QString(qMax(width, 0), u'9');
}

QString transform(const Value& value, const QString& picture) {
    return transform(value, parsePicture(picture));
}

// A nil gives an empty text and skips finish. A date takes its text from toText without looking at
// the mask, so only the flags finish reads affect it.
QString transform(const Value& value, const PictureInfo& picture) {
    switch (value.kind()) {
        case Value::Kind::Nil:
            return QString();
        case Value::Kind::Character:
            return finish(textText(value.text(), picture), picture, value.isEmpty());
        case Value::Kind::Numeric:
            return finish(numberText(value.number(), picture), picture, value.isEmpty());
        case Value::Kind::Date:
            return finish(value.date().toText(), picture, value.isEmpty());
        case Value::Kind::Logical:
            return finish(logicalText(value.logical(), picture), picture, value.isEmpty());
    }
    return QString();
}

// *out is written only on success, so after a false answer the caller still has its former value.
bool parseEdited(const QString& shown, const PictureInfo& picture, Value::Kind kind, int width, int decimals,
                 Value* out) {
    switch (kind) {
        case Value::Kind::Numeric:
            return parseNumber(shown, picture, width, decimals, out);
        case Value::Kind::Character:
            return parseText(shown, picture, width, out);
        case Value::Kind::Date: {
            const auto date = Date::parse(shown);
            if (!date) return false;
            *out = Value(*date);
            return true;
        }
        case Value::Kind::Logical: {
            const QString t = shown.trimmed().toUpper();
            // A blank logical reads as false rather than as an error.
            if (t.isEmpty() || t == u"F" || t == u"N") {
                *out = Value(false);
                return true;
            }
            if (t == u"T" || t == u"Y" || t == u"S") {
                *out = Value(true);
                return true;
            }
            return false;
        }
        case Value::Kind::Nil:
            break;
    }
    return false;
}

}  // namespace runtime
