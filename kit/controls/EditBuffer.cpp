#include "kit/controls/EditBuffer.h"

namespace kit {

using runtime::PictureSlot;
using runtime::Value;

EditBuffer::EditBuffer(runtime::PictureInfo picture, Value::Kind kind, int width, int decimals)
    : picture_(std::move(picture)), kind_(kind), width_(width), decimals_(decimals) {}

bool EditBuffer::editable(int pos) const {
    return pos >= 0 && pos < picture_.length() && picture_.isEditable(pos);
}

int EditBuffer::nextEditable(int from) const {
    for (int pos = qMax(0, from); pos < picture_.length(); ++pos)
        if (editable(pos)) return pos;
    return picture_.length();
}

int EditBuffer::previousEditable(int before) const {
    for (int pos = qMin(before, picture_.length()) - 1; pos >= 0; --pos)
        if (editable(pos)) return pos;
    return -1;
}

int EditBuffer::segmentEnd(int pos) const {
    while (pos < picture_.length() && editable(pos)) ++pos;
    return pos;
}

QString EditBuffer::editText(const Value& value) const {
    QString text = runtime::transform(value, picture_);
    const int length = picture_.length();
    if (text.size() < length) text += QString(length - text.size(), QLatin1Char(' '));
    return text.left(length);
}

void EditBuffer::start(const Value& value) {
    text_ = editText(value);
    cursor_ = firstEditable();
    clearOnKey_ = picture_.clearOnFirstKey || kind_ == Value::Kind::Numeric;
}

void EditBuffer::setCursor(int position) {
    cursor_ = qBound(0, position, picture_.length());
    clearOnKey_ = false;
}

int EditBuffer::typedEnd() const {
    for (int pos = qMin(picture_.length(), int(text_.size())) - 1; pos >= 0; --pos)
        if (editable(pos) && text_[pos] != QLatin1Char(' ')) return nextEditable(pos + 1);
    return firstEditable();
}

void EditBuffer::click(int position) {
    setCursor(qMin(position, typedEnd()));
    if (kind_ != Value::Kind::Numeric) return;
    int firstDigit = firstEditable();
    while (firstDigit < picture_.length() && (!editable(firstDigit) || text_[firstDigit] == QLatin1Char(' ')))
        ++firstDigit;
    if (cursor_ < firstDigit) {
        cursor_ = firstEditable();
        clearOnKey_ = true;
    } else if (cursor_ >= picture_.length()) {
        clearOnKey_ = true;  // no room after the last digit: Backspace still takes it off
    }
}

void EditBuffer::blankRange(int from, int to) {
    for (int pos = qMax(0, from); pos < qMin(to, int(text_.size())); ++pos)
        if (editable(pos)) text_[pos] = QLatin1Char(' ');
    cursor_ = qBound(0, from, picture_.length());
    clearOnKey_ = false;
}

bool EditBuffer::type(QChar c) {
    if (clearOnKey_ && (cursor_ <= firstEditable() || nextEditable(cursor_) >= picture_.length())) {
        blankRange(0, picture_.length());
        cursor_ = firstEditable();
    }
    clearOnKey_ = false;
    if (kind_ == Value::Kind::Numeric && picture_.decimalPos >= 0 &&
        (c == QLatin1Char('.') || c == QLatin1Char(','))) {
        toDecimalPoint();
        return true;
    }
    const int pos = nextEditable(cursor_);
    if (pos >= picture_.length() || !picture_.accepts(pos, c, kind_)) return false;
    text_[pos] = picture_.inputChar(pos, c);
    cursor_ = nextEditable(pos + 1);
    return true;
}

void EditBuffer::toDecimalPoint() {
    // The integer part typed so far goes to the right of its positions.
    const Value::Kind kind = kind_;
    QString integer = text_.left(picture_.decimalPos);
    integer.remove(QLatin1Char(' '));
    integer.remove(picture_.groupChar());
    const QString decimals = text_.mid(picture_.decimalPos + 1).trimmed();
    QString rebuilt =
        integer.isEmpty() || integer == QLatin1String("-") ? integer + QLatin1Char('0') : integer;
    Value number;
    runtime::PictureInfo plain = runtime::editPicture(QString(), kind, 0, 0);
    if (runtime::parseEdited(
            rebuilt + QLatin1Char('.') + (decimals.isEmpty() ? QStringLiteral("0") : decimals), plain, kind,
            0, decimals_, &number)) {
        text_ = editText(number);
    }
    cursor_ = nextEditable(picture_.decimalPos + 1);
}

void EditBuffer::backspace() {
    clearOnKey_ = false;
    const int pos = previousEditable(cursor_);
    if (pos < 0) return;
    cursor_ = pos;
    deleteAt();
}

void EditBuffer::deleteAt() {
    clearOnKey_ = false;
    const int pos = nextEditable(cursor_);
    if (pos >= picture_.length()) return;
    const int end = segmentEnd(pos);
    for (int i = pos; i < end; ++i) text_[i] = i + 1 < end ? text_[i + 1] : QLatin1Char(' ');
    cursor_ = pos;
}

std::optional<Value> EditBuffer::value() const {
    Value out;
    if (!runtime::parseEdited(text_, picture_, kind_, width_, decimals_, &out)) return std::nullopt;
    return out;
}

bool EditBuffer::replace(const QString& text) {
    Value out;
    QString candidate = text.left(picture_.length());
    if (candidate.size() < picture_.length())
        candidate += QString(picture_.length() - candidate.size(), QLatin1Char(' '));
    if (runtime::parseEdited(candidate, picture_, kind_, width_, decimals_, &out)) {
        text_ = editText(out);
    } else if (!runtime::parseEdited(text, runtime::editPicture(QString(), kind_, width_, decimals_), kind_,
                                     width_, decimals_, &out)) {
        return false;
    } else {
        text_ = editText(out);
    }
    cursor_ = qMin(int(text.size()), picture_.length());
    clearOnKey_ = false;
    return true;
}

}  // namespace kit
