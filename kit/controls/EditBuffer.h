#pragma once
// The edit buffer of a one-line get: the text under edit laid over the picture's
// template, with the cursor rules of the runtime's get. Typing overwrites; the
// cursor skips template literals; in a number the first key clears the buffer
// (also in any get under "@K") and the decimal key right-aligns the integer part.
#include <QString>

#include "runtime/Picture.h"

namespace kit {

class EditBuffer {
public:
    EditBuffer(runtime::PictureInfo picture, runtime::Value::Kind kind, int width, int decimals);

    // Starts editing `value`: the buffer shows it, the cursor stands on the first
    // editable position and the next key clears when the picture says so.
    void start(const runtime::Value& value);
    const QString& text() const { return text_; }
    int cursor() const { return cursor_; }
    void setCursor(int position);
    // A mouse click at caret `position`: the cursor goes there, but never past the end of what
    // is typed (the blanks the picture pads the text with take no clicks). In a number, a click
    // in its leading blanks, or at its end when its digits reach the end of the field, starts a
    // new number as coming in with Tab does: the first character typed clears the field.
    void click(int position);
    // A typed character at the cursor; false when refused (the buffer is unchanged).
    bool type(QChar c);
    // Blanks the editable positions in [from, to) and puts the cursor at `from`.
    void blankRange(int from, int to);
    void backspace();
    void deleteAt();
    // The value the buffer holds, or nothing when it does not read as one.
    std::optional<runtime::Value> value() const;
    // Replaces the whole buffer (a paste): accepted when it reads as a value.
    bool replace(const QString& text);
    // The buffer of a value as shown for editing.
    QString editText(const runtime::Value& value) const;

    const runtime::PictureInfo& picture() const { return picture_; }
    runtime::Value::Kind kind() const { return kind_; }
    int firstEditable() const { return nextEditable(0); }

private:
    int nextEditable(int from) const;        // from `from` on; length() when none
    int previousEditable(int before) const;  // strictly before; -1 when none
    int segmentEnd(int pos) const;           // first literal at or after pos (or length)
    int typedEnd() const;                    // just after the last non-blank editable position
    void toDecimalPoint();
    bool editable(int pos) const;

    runtime::PictureInfo picture_;
    runtime::Value::Kind kind_;
    int width_;
    int decimals_;
    QString text_;
    int cursor_ = 0;
    bool clearOnKey_ = false;
};

}  // namespace kit
