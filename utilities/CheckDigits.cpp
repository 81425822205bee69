#include "utilities/CheckDigits.h"

#include <cassert>
#include <cstdlib>

#include "datastore/DiagnosticLog.h"
#include "records/NumberChecks.h"

namespace utilities {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString leadingDigits(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && isDigit(text[end])) ++end;
    return text.left(end);
}

// Without "-", ".", "/" and blanks.
QString withoutSeparators(QString text) {
    text.remove(u'-').remove(u'.').remove(u'/').remove(u' ');
    return text;
}

// A group of the account number: its last 10 characters, left-padded with "0" to 10.
QString accountGroup(const QString& text) {
    return withoutSeparators(text).right(10).rightJustified(10, u'0');
}

// The control digit of a group of 10 digits under the weights of the Spanish bank account.
int groupControl(const QString& group) {
    static constexpr int weights[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    assert(group.size() == 10);
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += (isDigit(group[i]) ? group[i].unicode() - u'0' : 0) * weights[i];
    const int digit = 11 - sum % 11;
    return digit == 10 ? 1 : digit == 11 ? 0 : digit;
}

}  // namespace

QString documentLetter(const QString& text) {
    const QString trimmed = text.trimmed();
    QString number = text;
    if (!trimmed.isEmpty() && QStringLiteral("XYZ").contains(trimmed.front())) {
        const QChar series(char16_t(u'0' + QStringLiteral("XYZ").indexOf(trimmed.front())));
        number = series + trimmed.mid(1);
    }
    const QString digits = leadingDigits(number.trimmed());
    return records::QZLETRANIF(quint64(QZCALCMODSTRING(digits, 23)));
}

QString affiliationControl(const QString& province, const QString& number) {
    return records::affiliationControl(province, number);
}

QString accountControl(const QString& province, const QString& number) {
    return records::QZCTRL97(province, number);
}

void completeDates(runtime::Date& first, runtime::Date& second, std::int64_t& days) {
    if (days != 0 && first.isEmpty() != second.isEmpty()) {
        if (second.isEmpty())
            second = first + (days - 1);
        else
            first = second - (days - 1);
    }
    if (!first.isEmpty() && !second.isEmpty()) days = std::llabs(second - first) + 1;
}

QString bankControl(const QString& bank, const QString& branch, const QString& account) {
    const int first = groupControl(accountGroup(bank + branch));
    const int second = groupControl(accountGroup(account));
    return QString::number(first) + QString::number(second);
}

std::optional<std::array<QString, 6>> ibanGroups(const QString& bank, const QString& branch,
                                                 const QString& control, const QString& account) {
    const QString bankCode = bank.trimmed();
    const QString branchCode = branch.trimmed();
    const QString accountDigits = withoutSeparators(account);
    const QString domestic = bankCode + branchCode + control + accountDigits;
    // Only a complete account of digits has an IBAN (a blank inside a code is not complete).
    if (domestic.size() != 20 || !records::QZSOLODIG(domestic)) return std::nullopt;
    // "ES" as 14 28, and "00" in place of the check digits (ISO 7064 MOD 97-10).
    const int checkDigits = 98 - QZCALCMODSTRING(domestic + QStringLiteral("142800"), 97);
    return std::array<QString, 6>{QStringLiteral("ES%1").arg(checkDigits, 2, 10, QLatin1Char('0')),
                                  bankCode,
                                  branchCode,
                                  control + accountDigits.left(2),
                                  accountDigits.mid(2, 4),
                                  accountDigits.mid(6, 4)};
}

int QZCALCMODSTRING(const QString& digits, int modulus) {
    assert(modulus > 0);
    if (digits.isEmpty()) return 0;
    const auto digitAt = [&](qsizetype i) {
        return isDigit(digits[i]) ? qint64(digits[i].unicode() - u'0') : 0;
    };
    qint64 running = digitAt(0);
    for (qsizetype i = 1; i < digits.size(); ++i) {
        if (running >= modulus) running %= modulus;
        running = running * 10 + digitAt(i);
    }
    return int(running % modulus);
}

void QZCALCTRAZA(const QString& text) {
    datastore::appendLogLine(QStringLiteral("qz_dialogos.log"), text);
}

}  // namespace utilities
