#pragma once
// Windows-1252 <-> Unicode, with our own table. Tables and "RUTAVL.TXT" hold
// Windows-1252 bytes; the program works in Unicode and converts at the edge.
//
// The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the control characters of the same number (U+0081, ...) and back, as
// Windows converts them, so every byte read from a file is written back
// unchanged. Any other character outside Windows-1252 is refused, never
// replaced.
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace runtime {

// Unicode character of one Windows-1252 byte.
char16_t cp1252ToUnicode(unsigned char byte);
// Windows-1252 byte of a character outside ASCII and Latin-1's 0xA0-0xFF (the
// 0x80-0x9F block's own characters), or -1 when it has none.
int cp1252TableByteOf(char16_t u);
// Windows-1252 byte of a character, or -1 when it has none. ASCII and Latin-1
// letters are the same number in both, so only the rest looks in the table.
inline int cp1252ByteOf(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) ? int(u) : cp1252TableByteOf(u);
}
inline bool isCp1252(QChar c) {
    return cp1252ByteOf(c) >= 0;
}

// Every byte becomes one character.
QString fromCp1252(std::string_view bytes);
// Converts the whole text; on a character outside Windows-1252 returns false,
// sets *badIndex (when given) to its index in the text and leaves *out alone.
bool toCp1252(const QString& text, std::string* out, int* badIndex = nullptr);
// Index of the first character outside Windows-1252, -1 when there is none.
int firstNonCp1252(const QString& text);
// Length in Windows-1252 characters (one per character of a text that
// converts; a character outside the BMP counts once).
int cp1252Length(QStringView text);

}  // namespace runtime
