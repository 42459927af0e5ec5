// Any file as a data URL, its media type chosen by the extension.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "commands/filesystem.hpp"
#include "commands/filesystem/file_io.hpp"
#include "commands/filesystem/names.hpp"
#include "zunta/shell/os_error.hpp"

namespace zunta::commands::filesystem {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters for every 12 input bits.
const std::array<uint16_t, 4096>& pair_table() {
    static const std::array<uint16_t, 4096> table = [] {
        std::array<uint16_t, 4096> t{};
        for (unsigned i = 0; i < 4096; ++i) {
            char c[2] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
            std::memcpy(&t[i], c, 2);
        }
        return t;
    }();
    return table;
}

void append_base64(std::string& out, std::string_view in) {
    const auto& table = pair_table();
    size_t start = out.size();
    out.resize(start + (in.size() + 2) / 3 * 4);
    char* dst = out.data() + start;
    const auto* src = reinterpret_cast<const unsigned char*>(in.data());
    size_t n = in.size();
    size_t i = 0;
    // Six input bytes (read as one word) give eight characters per step.
    for (; i + 8 <= n; i += 6) {
        uint64_t w;
        std::memcpy(&w, src + i, 8);
        w = __builtin_bswap64(w);
        uint16_t c0 = table[(w >> 52) & 0xFFF], c1 = table[(w >> 40) & 0xFFF];
        uint16_t c2 = table[(w >> 28) & 0xFFF], c3 = table[(w >> 16) & 0xFFF];
        uint64_t out8 = uint64_t(c0) | uint64_t(c1) << 16 | uint64_t(c2) << 32 | uint64_t(c3) << 48;
        std::memcpy(dst, &out8, 8);
        dst += 8;
    }
    for (; i + 3 <= n; i += 3) {
        uint32_t v = uint32_t(src[i]) << 16 | uint32_t(src[i + 1]) << 8 | src[i + 2];
        std::memcpy(dst, &table[v >> 12], 2);
        std::memcpy(dst + 2, &table[v & 0xFFF], 2);
        dst += 4;
    }
    if (size_t rest = n - i) {
        uint32_t v = uint32_t(src[i]) << 16 | (rest == 2 ? uint32_t(src[i + 1]) << 8 : 0);
        dst[0] = kAlphabet[(v >> 18) & 63];
        dst[1] = kAlphabet[(v >> 12) & 63];
        dst[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        dst[3] = '=';
    }
}

std::string_view media_type(const std::string& path) {
    auto name = final_name(path);
    if (!name) return "application/octet-stream";
    auto ext = extension_of(*name);
    if (!ext || !is_valid_utf8(*ext)) return "application/octet-stream";
    std::string e = to_lower(*ext);
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {"png", "image/png"},     {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},     {"bmp", "image/bmp"},        {"ico", "image/x-icon"},
        {"svg", "image/svg+xml"}, {"webp", "image/webp"},      {"pdf", "application/pdf"},
        {"epub", "application/epub+zip"},
    };
    for (const auto& [k, v] : kTypes)
        if (e == k) return v;
    return "application/octet-stream";
}

// The data URL, optionally already written as a JSON string literal (its
// characters never need escaping). The file is read in pieces and encoded
// as it comes, so only the answer is held in memory. It is read, not
// mapped: a mapped file cut short by another program would kill the process.
Result<std::string> data_url(const std::string& path, bool as_json, std::optional<double> max_bytes) {
    size_t size = 0;
    int fd = open_regular_file(path, size);
    if (fd < 0) return fail("Failed to read file: " + os_error_text(-fd));
    if (max_bytes && static_cast<double>(size) > *max_bytes) {
        ::close(fd);
        return fail(std::string(kTooLargeToShow) + std::to_string(size) + " bytes, more than " +
                    std::to_string(static_cast<uint64_t>(std::max(0.0, *max_bytes))));
    }
    std::string_view type = media_type(path);
    std::string url;
    reserve_large(url, 2 + 5 + type.size() + 8 + (size + 2) / 3 * 4);
    if (as_json) url.push_back('"');
    url.append("data:").append(type).append(";base64,");
    constexpr size_t kChunk = 3 << 18;  // a multiple of three: no padding in between
    std::string chunk(kChunk, '\0');
    size_t filled = 0;
    for (;;) {
        ssize_t n = read_some(fd, chunk.data() + filled, kChunk - filled);
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return fail("Failed to read file: " + os_error_text(err));
        }
        filled += static_cast<size_t>(n);
        if (n == 0 || filled == kChunk) {
            append_base64(url, std::string_view(chunk.data(), filled));
            if (n == 0) break;
            filled = 0;
        }
    }
    ::close(fd);
    if (as_json) url.push_back('"');
    return url;
}

}  // namespace

Result<std::string> read_file_base64(const std::string& path, std::optional<double> max_bytes) {
    return data_url(path, false, max_bytes);
}

Result<std::string> read_file_base64_json(const std::string& path, std::optional<double> max_bytes) {
    return data_url(path, true, max_bytes);
}

}  // namespace zunta::commands::filesystem
