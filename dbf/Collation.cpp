#include "dbf/Collation.h"

#include <array>
#include <cstring>

namespace dbf::collation {
namespace {

// The code page's letters in collation order, as Windows-1252 bytes:
// "AÁÀÄBCÇDEÉÈËFGHIÍÌÏJKLMNÑOÓÒÖPQRSTUÚÙÜVWXYZ" and its lower-case twin
// (every lower-case letter is its capital + 0x20).
constexpr char kUpperLetters[] =
    "A\xC1\xC0\xC4"
    "BC\xC7"
    "DE\xC9\xC8\xCB"
    "FGHI\xCD\xCC\xCF"
    "JKLMN\xD1"
    "O\xD3\xD2\xD6"
    "PQRSTU\xDA\xD9\xDC"
    "VWXYZ";

struct Tables {
    std::array<uint8_t, 256> weight{};
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};
};

// Weights as the runtime builds them from the letter strings: bytes below 'A'
// first, then the capitals, the six bytes between 'Z' and 'a', the small
// letters, and every other byte in byte order.
constexpr Tables build() {
    Tables t;
    const size_t n = sizeof(kUpperLetters) - 1;
    std::array<bool, 256> placed{};
    int next = 1;
    auto place = [&](int b) {
        if (!placed[b]) {
            placed[b] = true;
            t.weight[b] = uint8_t(next++);
        }
    };
    for (int b = 1; b < 'A'; ++b) place(b);
    for (size_t i = 0; i < n; ++i) place(uint8_t(kUpperLetters[i]));
    for (int b = 0x5B; b <= 0x60; ++b) place(b);
    for (size_t i = 0; i < n; ++i) place(uint8_t(kUpperLetters[i]) + 0x20);
    for (int b = 1; b < 256; ++b) place(b);
    for (int b = 0; b < 256; ++b) t.upper[b] = t.lower[b] = uint8_t(b);
    for (size_t i = 0; i < n; ++i) {
        uint8_t up = uint8_t(kUpperLetters[i]);
        t.upper[up + 0x20] = up;
        t.lower[up] = uint8_t(up + 0x20);
    }
    return t;
}

constexpr Tables kTables = build();

const Tables& tables() {
    return kTables;
}

}  // namespace

constinit const std::array<uint8_t, 256> detail::kWeights = kTables.weight;

uint8_t weight(uint8_t byte) {
    return tables().weight[byte];
}
uint8_t upper(uint8_t byte) {
    return tables().upper[byte];
}
uint8_t lower(uint8_t byte) {
    return tables().lower[byte];
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(upper(uint8_t(c)));
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(lower(uint8_t(c)));
    return out;
}

void weightInto(const uint8_t* in, size_t len, uint8_t* out) {
    const auto& w = tables().weight;
    for (size_t i = 0; i < len; ++i) out[i] = w[in[i]];
}

std::string weighted(std::string_view text) {
    std::string out(text.size(), '\0');
    weightInto(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
               reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

int compareEntries(std::string_view keyA, uint32_t recA, std::string_view keyB, uint32_t recB) {
    int c = compare(keyA, keyB);
    if (c != 0) return c;
    return recA < recB ? -1 : (recA > recB ? 1 : 0);
}

}  // namespace dbf::collation
