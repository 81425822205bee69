#pragma once
// Archives written field by field, for the ones no tool writes on purpose: a
// declared size that lies, a wrong CRC, an encryption flag, a method nobody
// supports, a Unix type that is not a regular file.
#include <zlib.h>

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace backup_tests {

struct CraftedEntry {
    std::string name;
    QByteArray content;   // the bytes the entry stands for
    uint16_t method = 8;  // 8: content deflated; any other: content stored as it is, under that number
    std::optional<uint32_t> declaredSize;  // else the content's size
    std::optional<uint32_t> crc;           // else the content's CRC
    uint16_t flags = 0;
    uint16_t madeBy = 20;  // host 0 (MS-DOS), version 2.0
    uint32_t externalAttributes = 0;
};

inline QByteArray rawDeflate(const QByteArray& content) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(content.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

inline QByteArray craftZip(const std::vector<CraftedEntry>& entries) {
    QByteArray zip, central;
    const auto le16 = [](QByteArray& b, uint32_t v) {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    };
    const auto le32 = [&](QByteArray& b, uint32_t v) {
        le16(b, v & 0xFFFF);
        le16(b, v >> 16);
    };
    for (const CraftedEntry& e : entries) {
        const QByteArray data = e.method == 8 ? rawDeflate(e.content) : e.content;
        const uint32_t crc = e.crc.value_or(uint32_t(
            crc32(0, reinterpret_cast<const Bytef*>(e.content.constData()), uInt(e.content.size()))));
        const uint32_t size = e.declaredSize.value_or(uint32_t(e.content.size()));
        const uint32_t offset = uint32_t(zip.size());
        le32(zip, 0x04034b50);
        le16(zip, 20);
        le16(zip, e.flags);
        le16(zip, e.method);
        le16(zip, 0);
        le16(zip, 0x5C82);  // 2026-04-02
        le32(zip, crc);
        le32(zip, uint32_t(data.size()));
        le32(zip, size);
        le16(zip, uint32_t(e.name.size()));
        le16(zip, 0);
        zip.append(e.name.data(), int(e.name.size()));
        zip.append(data);

        le32(central, 0x02014b50);
        le16(central, e.madeBy);
        le16(central, 20);
        le16(central, e.flags);
        le16(central, e.method);
        le16(central, 0);
        le16(central, 0x5C82);
        le32(central, crc);
        le32(central, uint32_t(data.size()));
        le32(central, size);
        le16(central, uint32_t(e.name.size()));
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le32(central, e.externalAttributes);
        le32(central, offset);
        central.append(e.name.data(), int(e.name.size()));
    }
    const uint32_t centralOffset = uint32_t(zip.size());
    zip.append(central);
    le32(zip, 0x06054b50);
    le16(zip, 0);
    le16(zip, 0);
    le16(zip, uint32_t(entries.size()));
    le16(zip, uint32_t(entries.size()));
    le32(zip, uint32_t(central.size()));
    le32(zip, centralOffset);
    le16(zip, 0);
    return zip;
}

}  // namespace backup_tests
