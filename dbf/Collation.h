#pragma once
// The Spanish Windows-1252 (ESWIN) collation the original runtime uses for
// character keys and string comparisons: one distinct weight per byte (each
// accented letter right after its base letter, Ñ after N, Ç after C, all
// capitals before all small letters), and its UPPER/LOWER mapping.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dbf::collation {

// Weight of a byte: 0 for byte 0, the distinct values 1..255 for the others.
uint8_t weight(uint8_t byte);

// UPPER()/LOWER() of one byte: ASCII letters plus the 17 accented letter pairs
// of the code page; every other byte is returned unchanged.
uint8_t upper(uint8_t byte);
uint8_t lower(uint8_t byte);
std::string upper(std::string_view text);
std::string lower(std::string_view text);

namespace detail {
extern const std::array<uint8_t, 256> kWeights;
}

// Three-way comparison of two byte strings by weights over their common
// length; when that part is equal the shorter one sorts first.
// Returns <0, 0 or >0. Every byte has its own weight, so two strings weigh the
// same up to their first differing byte, which alone decides: it is found
// eight bytes at a time.
inline int compare(std::string_view a, std::string_view b) {
    const auto& w = detail::kWeights;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) {
                i += size_t(std::countr_zero(x ^ y) / 8);
                return int(w[uint8_t(a[i])]) - int(w[uint8_t(b[i])]);
            }
        }
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return int(w[uint8_t(a[i])]) - int(w[uint8_t(b[i])]);
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Maps every byte of text to its weight, so that memcmp of two mapped strings
// gives the collation order (used to sort many keys quickly).
std::string weighted(std::string_view text);
void weightInto(const uint8_t* in, size_t len, uint8_t* out);

// Compare of two keys, then (for equal keys) record numbers ascending.
int compareEntries(std::string_view keyA, uint32_t recA, std::string_view keyB, uint32_t recB);

}  // namespace dbf::collation
