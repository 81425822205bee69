#include "runtime/FieldValue.h"

#include "runtime/Cp1252.h"
#include "runtime/RuntimeError.h"

#include <algorithm>

namespace runtime {
namespace {

QString fieldName(const dbf::FieldInfo& field) { return QString::fromStdString(field.name); }

[[noreturn]] void fail(const QString& description, int genCode, int subCode, const dbf::FieldInfo& field,
                       const QString& fileName) {
    throw RuntimeError(description, genCode, subCode, 0, fileName, fieldName(field), QStringLiteral("DBFCDX"))
        .raisedHere();
}

}  // namespace

Value valueFromField(const dbf::FieldInfo& field, std::string_view bytes) {
    switch (field.type) {
    case 'C':
        return Value(fromCp1252(bytes));
    case 'N': {
        Decimal number;
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        const bool read = ascii ? Decimal::fromFieldBytes(bytes, &number)
                                : Decimal::fromFieldText(fromCp1252(bytes), &number);
        if (!read) number = Decimal(0);
        return Value(number.round(field.decimals));
    }
    case 'D': {
        const auto date = Date::parseDtos(fromCp1252(bytes));
        return Value(date ? *date : Date());
    }
    case 'L': {
        const char c = bytes.empty() ? ' ' : bytes[0];
        return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default:
        return Value();
    }
}

std::string fieldBytes(const dbf::FieldInfo& field, const Value& value, const QString& fileName) {
    constexpr int kDataWidthSub = 1021;  // EDBF_DATAWIDTH
    constexpr int kDataTypeSub = 1020;   // EDBF_DATATYPE
    const QString typeError = QStringLiteral("Error de tipo de datos");
    const QString widthError = QStringLiteral("Error de anchura de datos");
    switch (field.type) {
    case 'C': {
        if (!value.isCharacter()) fail(typeError, kEgDataType, kDataTypeSub, field, fileName);
        std::string bytes;
        int bad = -1;
        if (!toCp1252(value.text(), &bytes, &bad))
            fail(QStringLiteral("Carácter no admitido en el campo"), kEgArg, 0, field, fileName);
        if (bytes.size() > field.width) {
            if (bytes.find_first_not_of(' ', field.width) != std::string::npos)
                fail(widthError, kEgDataWidth, kDataWidthSub, field, fileName);
            bytes.resize(field.width);
        }
        bytes.append(field.width - bytes.size(), ' ');
        return bytes;
    }
    case 'N': {
        if (!value.isNumeric()) fail(typeError, kEgDataType, kDataTypeSub, field, fileName);
        std::string bytes;
        if (!value.number().toFieldBytes(field.width, field.decimals, &bytes))
            fail(widthError, kEgDataWidth, kDataWidthSub, field, fileName);
        return bytes;
    }
    case 'D': {
        if (!value.isDate()) fail(typeError, kEgDataType, kDataTypeSub, field, fileName);
        return value.date().toDtos().toStdString();
    }
    case 'L': {
        if (!value.isLogical()) fail(typeError, kEgDataType, kDataTypeSub, field, fileName);
        return value.logical() ? "T" : "F";
    }
    default:
        fail(typeError, kEgDataType, kDataTypeSub, field, fileName);
    }
}

}  // namespace runtime
