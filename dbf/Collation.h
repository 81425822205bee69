#pragma once
// The Spanish Windows-1252 (ESWIN) collation the original runtime uses for
// character keys and string comparisons: one distinct weight per byte (each
// accented letter right after its base letter, Ñ after N, Ç after C, all
// capitals before all small letters), and its UPPER/LOWER mapping.
#include <cstddef>
#include <cstdint>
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

// Three-way comparison of two byte strings by weights over their common
// length; when that part is equal the shorter one sorts first.
// Returns <0, 0 or >0.
int compare(std::string_view a, std::string_view b);

// Maps every byte of text to its weight, so that memcmp of two mapped strings
// gives the collation order (used to sort many keys quickly).
std::string weighted(std::string_view text);
void weightInto(const uint8_t* in, size_t len, uint8_t* out);

// Compare of two keys, then (for equal keys) record numbers ascending.
int compareEntries(std::string_view keyA, uint32_t recA, std::string_view keyB, uint32_t recB);

}  // namespace dbf::collation
