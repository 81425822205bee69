#include "records/NumberChecks.h"

namespace records {

namespace {

const QString kCheckLetters = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
const QString kCifOrganisations = QStringLiteral("ABCDEFGHJNPQRSUVW");
const QString kCifDigitControl = QStringLiteral("ABEH");
const QString kCifLetterControl = QStringLiteral("NPQRSW");
const QString kCifControlLetters = QStringLiteral("JABCDEFGHI");

const QString kDocumentError = QStringLiteral("DNI/NIE incorrecto");
const QString kAffiliationError = QStringLiteral(u"Número de afiliación incorrecto");
const QString kAccountError = QStringLiteral("Incorrecto");

constexpr int kStoredWidth = 10;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isNieSeries(QChar c) {
    return c == u'X' || c == u'Y' || c == u'Z';
}

bool isKlmSeries(QChar c) {
    return c == u'K' || c == u'L' || c == u'M';
}

// Only called on texts that QZSOLODIG accepted and that are short enough to fit.
quint64 digitsValue(const QString& digits) {
    return digits.toULongLong();
}

// Remainder modulo 97 of the number written by the leading digits of the
// text, taken digit by digit so that no length overflows.
int leadingDigitsMod97(const QString& text) {
    int remainder = 0;
    for (QChar c : text) {
        if (!isDigit(c)) break;
        remainder = (remainder * 10 + (c.unicode() - u'0')) % 97;
    }
    return remainder;
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString padDigits(const QString& digits, int width) {
    return digits.rightJustified(width, u'0');
}

// The control digits of a Social Security number whose number part is `width` digits long: a
// number of up to width - 2 digits is padded to width - 1, and a full-width one with a leading
// zero loses it (the published rule for the shorter numbers); two blanks without a number.
QString socialSecurityControl(const QString& province, const QString& number, int width) {
    const QString trimmedProvince = province.trimmed();
    QString trimmedNumber = number.trimmed();
    if (trimmedNumber.isEmpty()) return QStringLiteral("  ");
    if (trimmedNumber.size() <= width - 2)
        trimmedNumber = padDigits(trimmedNumber, width - 1);
    else if (trimmedNumber.size() == width && trimmedNumber.front() == u'0')
        trimmedNumber.remove(0, 1);
    return twoDigits(leadingDigitsMod97(trimmedProvince + trimmedNumber));
}

// The digits of a document body without leading zeros, when the body is all
// digits and at most `maxDigits` significant ones remain; else empty.
QString significantDigits(const QString& body, int maxDigits) {
    if (!QZSOLODIG(body)) return {};
    const QString digits = QZSINCEROS(body);
    return digits.size() <= maxDigits ? digits : QString();
}

QString failedDocument(const QString& asTyped, QString& error) {
    error = kDocumentError;
    return asTyped.leftJustified(kStoredWidth, u' ', true);
}

// Letter + "0" + 7 digits + check letter, for NIE (with the series digit in
// front of the number) and for K/L/M (the number's own letter).
QString formatSeriesDocument(const QString& normalised) {
    const QChar first = normalised.front();
    const QChar last = normalised.back();
    if (normalised.size() < 3 || !last.isLetter()) return {};
    const QString digits = significantDigits(normalised.mid(1, normalised.size() - 2), 7);
    if (digits.isEmpty()) return {};
    const QString padded = padDigits(digits, 7);
    quint64 number = digitsValue(padded);
    if (isNieSeries(first)) number += quint64(first.unicode() - u'X') * 10000000ULL;
    if (QZLETRANIF(number) != QString(last)) return {};
    return first + QStringLiteral("0") + padded + last;
}

QString formatDni(const QString& normalised) {
    const QChar last = normalised.back();
    if (!last.isLetter()) return {};
    const QString digits = significantDigits(normalised.chopped(1), 9);
    if (digits.isEmpty() || QZLETRANIF(digitsValue(digits)) != QString(last)) return {};
    return padDigits(digits, 9) + last;
}

QString withoutFinalLetter(const QString& text) {
    return !text.isEmpty() && text.back().isLetter() ? text.chopped(1) : text;
}

}  // namespace

QString QZNORM(const QString& text) {
    QString result = text.toUpper().trimmed();
    result.remove(u' ');
    result.remove(u'-');
    result.remove(u'.');
    return result;
}

bool QZSOLODIG(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!isDigit(c)) return false;
    return true;
}

QString QZSINCEROS(const QString& text) {
    qsizetype zeros = 0;
    while (zeros + 1 < text.size() && text.at(zeros) == u'0') ++zeros;
    return text.mid(zeros);
}

QString QZLETRANIF(quint64 number) {
    return kCheckLetters.at(qsizetype(number % 23));
}

QString QZDOCFMT(const QString& document, QString& error) {
    const QString normalised = QZNORM(document);
    error.clear();
    if (normalised.isEmpty()) return QString(kStoredWidth, u' ');

    const QChar first = normalised.front();
    QString stored;
    if (isDigit(first))
        stored = formatDni(normalised);
    else if (isNieSeries(first) || isKlmSeries(first))
        stored = formatSeriesDocument(normalised);
    else if (QZCHKCIF(normalised))
        stored = normalised.leftJustified(kStoredWidth, u' ');

    return stored.isEmpty() ? failedDocument(document, error) : stored;
}

bool QZCHKCIF(const QString& normalised) {
    if (normalised.size() != 9 || !kCifOrganisations.contains(normalised.front())) return false;
    const QString digits = normalised.mid(1, 7);
    if (!QZSOLODIG(digits)) return false;

    int sum = 0;
    for (int position = 1; position <= 7; ++position) {
        const int digit = digits.at(position - 1).unicode() - u'0';
        if (position % 2 == 1) {
            const int doubled = digit * 2;
            sum += doubled / 10 + doubled % 10;
        } else {
            sum += digit;
        }
    }
    const int control = (10 - sum % 10) % 10;
    const QChar controlDigit(u'0' + control);
    const QChar controlLetter = kCifControlLetters.at(control);
    const QChar given = normalised.back();
    const QChar organisation = normalised.front();

    if (kCifDigitControl.contains(organisation)) return given == controlDigit;
    if (kCifLetterControl.contains(organisation)) return given == controlLetter;
    return given == controlDigit || given == controlLetter;
}

QString QZDOCKEY(const QString& document) {
    const QString normalised = QZNIEVELARNO(QZNORM(document));
    if (normalised.isEmpty()) return {};

    const QChar first = normalised.front();
    if (isDigit(first)) {
        const QString digits = significantDigits(withoutFinalLetter(normalised), 9);
        return digits.isEmpty() ? normalised : padDigits(digits, 9);
    }
    // K, L and M numbers are reduced like a NIE so that "K1234567L" and its
    // stored form "K01234567L" find each other.
    if (isNieSeries(first) || isKlmSeries(first)) {
        const QString digits = significantDigits(withoutFinalLetter(normalised.mid(1)), 7);
        return digits.isEmpty() ? normalised : first + QStringLiteral("0") + padDigits(digits, 7);
    }
    return normalised;
}

QString QZNIEVELARNO(const QString& normalised) {
    if (normalised.size() == 10 && normalised.front() == u'0' && isNieSeries(normalised.at(1)) &&
        QZSOLODIG(normalised.mid(2, 7)) && normalised.back().isLetter())
        return normalised.at(1) + QStringLiteral("0") + normalised.mid(2);
    return normalised;
}

QString QZCTRL97(const QString& province, const QString& number) {
    return socialSecurityControl(province, number, 7);
}

QString affiliationControl(const QString& province, const QString& number) {
    return socialSecurityControl(province, number, 8);
}

bool QZCHKSS(const QString& affiliation, QString& error) {
    const QString text = affiliation.trimmed();
    error.clear();
    if (text.isEmpty()) return true;
    if (text.size() != 12 || !QZSOLODIG(text) ||
        text.mid(10, 2) != affiliationControl(text.left(2), text.mid(2, 8))) {
        error = kAffiliationError;
        return false;
    }
    return true;
}

bool QZCHKCCC(const QString& account, QString& error) {
    const QString text = account.trimmed();
    error.clear();
    if (text.isEmpty()) return true;
    if (text.size() != 11 || !QZSOLODIG(text) || text.mid(9, 2) != QZCTRL97(text.left(2), text.mid(2, 7))) {
        error = kAccountError;
        return false;
    }
    return true;
}

}  // namespace records
