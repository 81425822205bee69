#pragma once
// Number and text pictures (the TRANSFORM subset the program uses) and the edit
// model behind the GUI kit's one-line get.
//
// A picture is optional functions "@<letters>" ended by a blank, then a template
// (mask). Functions understood:
//   E  exchange point and comma: "@E 999,999.99" shows 1234.5 as "  1.234,50"
//   Z  blank (all blanks of the display length) when the value is empty (0, "", ...)
//   !  upper case for text
//   K  (edit only) the first typed key clears the field; no effect on display
//   R  template literals are inserted into text, not taken from it
//   B  numbers left-aligned
//   D  date picture: dates always show as dd-mm-yyyy
//   S<n> show at most n characters
// Other function letters are kept in `functions` and ignored.
//
// Number templates: '9' and '#' digit positions ('$' and '*' also, filling the
// unused leading positions with themselves), the first '.' the decimal point,
// ',' a thousands separator shown only after a digit, anything else literal.
// The number is rounded half away from zero to the template's decimals; a '-'
// sign stands right before the first digit (it takes a digit position). A
// number that does not fit shows '*' in every digit, point and comma position
// (other literals kept): "@E 999,999.99" shows 1000000 as "**********".
// Without a template a number shows as its exact text with its own decimals.
//
// Text templates: '9', '#', 'A', 'N', 'X', 'L' take the next character ('!' the
// next character upper-cased; 'Y' shows "Y"/"N" for T/Y/other); other characters
// are literals, which replace a character of the text unless "@R" is given.
// A text under "@D" without a template is laid on "XX-XX-XXXX", so "01/05/2026"
// shows as "01-05-2026".
// Dates show as dd-mm-yyyy ("  -  -    " when empty); logicals as "T"/"F" ("Y"/"N"
// under a 'Y' template); nil as an empty text.
#include "runtime/Value.h"

#include <QList>
#include <QString>

namespace runtime {

// What a template position takes when edited.
enum class PictureSlot {
    Literal,    // shown, never edited ('.', ',', '-', ...)
    Digit,      // '9' ('$', '*'): a digit; in a number also a sign or a blank
    DigitSign,  // '#': a digit, a blank or a sign
    Letter,     // 'A'
    Alnum,      // 'N': a letter or a digit
    Any,        // 'X'
    Upper,      // '!': any character, upper-cased
    Logical,    // 'L': T, F, Y or N
    YesNo,      // 'Y': Y or N
};

struct PictureInfo {
    QString functions;             // the letters after '@', as written
    bool exchange = false;         // @E
    bool blankWhenZero = false;    // @Z
    bool upper = false;            // @!
    bool clearOnFirstKey = false;  // @K
    bool remain = false;           // @R
    bool leftAlign = false;        // @B
    bool date = false;             // @D
    int scrollWidth = 0;           // @S<n>, 0 when not given
    QString mask;                  // the template ("999,999.99"), possibly empty
    QList<PictureSlot> positions;  // one per mask character
    int decimalPos = -1;           // index of the first '.' in the mask, -1 when none

    int length() const { return int(mask.size()); }  // display length with a mask
    bool isEditable(int pos) const;
    // Whether the typed character may go at pos of a get holding a value of `kind`.
    bool accepts(int pos, QChar c, Value::Kind kind) const;
    // The typed character as stored at pos (upper-cased for '!', "@!", 'L', 'Y').
    QChar inputChar(int pos, QChar c) const;
    // The characters a number shows for its decimal point and its thousands.
    QChar decimalChar() const { return exchange ? u',' : u'.'; }
    QChar groupChar() const { return exchange ? u'.' : u','; }
};

// Splits a picture into functions and template and classifies each position.
PictureInfo parsePicture(const QString& picture);

// The picture a get edits with: parsePicture, with the template filled in when
// the picture has none: a number gets fieldPicture(width, decimals), a text
// `width` positions 'X' ('!' under "@!"), a date "99-99-9999", a logical "L".
PictureInfo editPicture(const QString& picture, Value::Kind kind, int width, int decimals);

// Template of a numeric field of width w and d decimals: w - d - 1 nines, a
// point and d nines when d > 0 (8, 2 -> "99999.99"); w nines when d = 0.
QString fieldPicture(int width, int decimals);

// The value formatted with the picture (TRANSFORM).
QString transform(const Value& value, const QString& picture);
QString transform(const Value& value, const PictureInfo& picture);

// Reads back the text of a get after editing, for a value of `kind` held in a
// field of `width` and `decimals` (width 0: no field limit). Numbers: blanks and
// thousands separators are skipped, the decimal character is '.' (',' under @E),
// a '-' before the digits makes it negative, nothing typed is 0; the number is
// rounded to `decimals` and must fit the field. Texts: with "@R" only the
// editable positions count; upper-cased under "@!" / '!'; padded with blanks to
// `width`, refused when longer with non-blank characters. Dates: as
// Date::parse (blank is the empty date). Logicals: T, Y or S is true, F, N or
// blank false. Returns false (leaving *out alone) when the text is not a value.
bool parseEdited(const QString& shown, const PictureInfo& picture, Value::Kind kind, int width, int decimals,
                 Value* out);

}  // namespace runtime
