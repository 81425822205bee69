#include "runtime/Cp1252.h"

namespace runtime {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Unicode's first 256.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char16_t cp1252ToUnicode(unsigned char byte) {
    return (byte >= 0x80 && byte <= 0x9F) ? kHigh[byte - 0x80] : char16_t(byte);
}

int cp1252TableByteOf(char16_t u) {
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    return -1;
}

QString fromCp1252(std::string_view bytes) {
    if (bytes.empty()) return QString(0, Qt::Uninitialized);
    // Latin-1 is Windows-1252 but for 0x80-0x9F: Qt widens the bytes in bulk,
    // and only a text with one of those (rare) bytes goes through the table.
    QString text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    bool anyHigh = false;
    for (const char c : bytes) anyHigh |= (static_cast<unsigned char>(c) & 0xE0) == 0x80;
    if (anyHigh) {
        QChar* out = text.data();  // detached once, not per character
        for (size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            if ((b & 0xE0) == 0x80) out[i] = QChar(kHigh[b - 0x80]);
        }
    }
    return text;
}

bool toCp1252(const QString& text, std::string* out, int* badIndex) {
    const qsizetype size = text.size();
    std::string bytes(size_t(size), '\0');
    char* to = bytes.data();
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const int b = cp1252ByteOf(in[i]);
        if (b < 0) {
            if (badIndex) *badIndex = int(i);
            return false;
        }
        to[i] = static_cast<char>(b);
    }
    *out = std::move(bytes);
    return true;
}

int firstNonCp1252(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!isCp1252(text[i])) return int(i);
    return -1;
}

int cp1252Length(QStringView text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

}  // namespace runtime
