#include "common/json_string.hpp"

#include <cstdint>
#include <cstring>

namespace zunta {

namespace {

// Bytes that a JSON string must escape: '"', '\\' and the controls.
inline bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Length of the prefix of [p, end) that is ASCII needing no escape, eight
// bytes at a time: most names and lines are, and they are copied in one go.
size_t plain_ascii_run(const char* p, const char* end) {
    const char* start = p;
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    auto has_zero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // Bytes below 0x20, quotes, backslashes, and bytes >= 0x80 (checked as UTF-8).
        uint64_t low = (w - ones * 0x20) & ~w & highs;
        if ((w & highs) | low | has_zero(w ^ (ones * '"')) | has_zero(w ^ (ones * '\\'))) break;
        p += 8;
    }
    while (p < end) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x80 || needs_escape(c)) break;
        ++p;
    }
    return static_cast<size_t>(p - start);
}

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t utf8_sequence(std::string_view s, size_t i) {
    const auto b = [&](size_t j) { return static_cast<unsigned char>(s[j]); };
    unsigned char c = b(i);
    size_t n = s.size() - i;
    if (c >= 0xc2 && c <= 0xdf) return n >= 2 && (b(i + 1) & 0xc0) == 0x80 ? 2 : 0;
    if (c >= 0xe0 && c <= 0xef) {
        if (n < 3 || (b(i + 1) & 0xc0) != 0x80 || (b(i + 2) & 0xc0) != 0x80) return 0;
        if (c == 0xe0 && b(i + 1) < 0xa0) return 0;   // overlong
        if (c == 0xed && b(i + 1) >= 0xa0) return 0;  // surrogates
        return 3;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        if (n < 4 || (b(i + 1) & 0xc0) != 0x80 || (b(i + 2) & 0xc0) != 0x80 || (b(i + 3) & 0xc0) != 0x80) return 0;
        if (c == 0xf0 && b(i + 1) < 0x90) return 0;   // overlong
        if (c == 0xf4 && b(i + 1) >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    const char* d = s.data();
    const size_t n = s.size();
    out.push_back('"');
    size_t i = 0;
    while (i < n) {
        // Copy the longest run of plain ASCII and valid UTF-8 in one go.
        size_t start = i;
        while (true) {
            i += plain_ascii_run(d + i, d + n);
            if (i == n || static_cast<unsigned char>(d[i]) < 0x80) break;
            size_t len = utf8_sequence(s, i);
            if (len == 0) break;
            i += len;
        }
        out.append(d + start, i - start);
        if (i == n) break;
        unsigned char c = static_cast<unsigned char>(d[i++]);
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (c < 0x20) {
                    char buf[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                    out.append(buf, 6);
                } else {
                    out.append("\xef\xbf\xbd");  // not UTF-8
                }
        }
    }
    out.push_back('"');
}

size_t json_string_size(std::string_view s) {
    size_t n = s.size() + 2;
    for (unsigned char c : s) {
        if (!needs_escape(c)) continue;
        switch (c) {
            case '"': case '\\': case '\b': case '\f': case '\n': case '\r': case '\t': n += 1; break;
            default: n += 5; break;
        }
    }
    return n;
}

}  // namespace zunta
