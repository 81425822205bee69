#pragma once
// Name helpers shared by the table's source files.
#include <cctype>
#include <string>
#include <string_view>

namespace dbf {

inline std::string upperAscii(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// An index bag named without extension gets ".CDX".
inline std::string withCdxExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.find('.') == std::string::npos ? path + ".CDX" : path;
}

}  // namespace dbf
