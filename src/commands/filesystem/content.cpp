// Reading and writing text files. Saving goes through the shell's one file
// writer, which never leaves the user's file cut short.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "commands/filesystem.hpp"
#include "commands/filesystem/file_io.hpp"
#include "commands/filesystem/names.hpp"
#include "zunta/shell/file_writer.hpp"
#include "zunta/shell/os_error.hpp"

namespace zunta::commands::filesystem {

namespace {

// Appends one code point as one to four UTF-8 bytes; U+20AC, for instance, falls in the three-byte
// branch and becomes E2 82 AC. Nothing is checked here: the caller must pass no surrogate and
// nothing above U+10FFFF, or the output stops being valid UTF-8.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Stands in for whatever cannot be decoded, in both the UTF-16 and the UTF-8 path.
constexpr uint32_t kReplacement = 0xFFFD;

// Takes the bytes after the byte order mark. An odd last byte forms no unit and is left out.
std::string decode_utf16(std::string_view bytes, bool big_endian) {
    std::string out;
    // Enough for the worst case, so the string never regrows: a two-byte unit gives at most three
    // bytes, and a four-byte surrogate pair gives four.
    out.reserve(bytes.size() + bytes.size() / 2);
    size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) -> uint32_t {
        auto b0 = static_cast<unsigned char>(bytes[2 * i]);
        auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
        return big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = unit(i);
        // Outside the surrogate range a unit is the code point itself.
        if (u < 0xD800 || u > 0xDFFF) {
            append_utf8(out, u);
        } else if (u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // The increment consumes the low half too. D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = U+1F600.
            uint32_t lo = unit(++i);
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        } else {
            // A surrogate without its partner. Only this unit is consumed, so the next one is
            // still decoded on its own.
            append_utf8(out, kReplacement);
        }
    }
    return out;
}

}  // namespace

// The advice has to come between reserving and filling, since it is meant for pages not yet
// touched. Callers must then stay within n, or the string moves to a new buffer without it.
void reserve_large(std::string& s, size_t n) {
    constexpr size_t kLarge = 4u << 20;
    s.reserve(n);
    if (n < kLarge) return;
    const size_t page = 4096;
    // madvise needs a page-aligned start, so the start is rounded up and the end down, which keeps
    // the range inside this buffer and off neighbouring heap data. The result is ignored because
    // the string works the same without huge pages.
    auto begin = (reinterpret_cast<uintptr_t>(s.data()) + page - 1) & ~(page - 1);
    auto end = (reinterpret_cast<uintptr_t>(s.data()) + s.capacity()) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// On success the caller owns the descriptor and must close it; `size` is set only then.
int open_regular_file(const std::string& path, size_t& size) {
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, which is only recognised and
    // refused after fstat. O_NOCTTY keeps a terminal from becoming the controlling one.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -errno;
    struct stat st;
    // Asking the descriptor rather than the path ties the type and size to the very file that was
    // opened, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may overwrite errno.
        int err = errno;
        ::close(fd);
        return -err;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? -EISDIR : -EINVAL;
    }
    size = static_cast<size_t>(st.st_size);
    return fd;
}

// Returns what read gives: possibly fewer bytes than asked, 0 at the end of the file, or -1 with
// errno set.
ssize_t read_some(int fd, char* buf, size_t len) {
    for (;;) {
        ssize_t n = ::read(fd, buf, len);
        if (n >= 0 || errno != EINTR) return n;
    }
}

int read_whole_file(const std::string& path, std::string& out) {
    size_t size = 0;
    int fd = open_regular_file(path, size);
    if (fd < 0) return -fd;
    // The size is only a hint: the file may grow or shrink while read.
    size_t cap = size + 1;
    out.clear();
    reserve_large(out, cap);
    out.resize(cap);
    size_t len = 0;
    for (;;) {
        // Keeps the requested length above zero; a read of zero bytes would return 0 and pass for
        // the end of the file. The buffer starts with at least one byte, so doubling always makes
        // room. This matters for files that report size 0 yet have content, as many under /proc
        // do.
        if (len == out.size()) out.resize(out.size() * 2);
        ssize_t n = read_some(fd, out.data() + len, out.size() - len);
        if (n < 0) {
            int err = errno;
            ::close(fd);
            out.clear();
            return err;
        }
        if (n == 0) break;
        len += static_cast<size_t>(n);
        // The size fstat gave was read in full: the file has ended (one
        // read fewer per file counts in a search over thousands).
        if (len == size && size > 0) break;
    }
    ::close(fd);
    // Drops the zero-filled tail that was never read into.
    out.resize(len);
    return 0;
}

std::string utf8_lossy(std::string&& bytes) {
    // Valid text is handed back in its own buffer, without a copy.
    if (is_valid_utf8(bytes)) return std::move(bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    std::string out;
    out.reserve(n + n / 4);
    size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte for this lead.
        size_t need;
        unsigned char lo = 0x80, hi = 0xBF;
        // The lead bytes and second-byte ranges match those in is_valid_utf8, so what is copied
        // through here also passes there. C0, C1 and F5 to FF start no valid sequence and reach
        // the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            need = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            append_utf8(out, kReplacement);  // a byte that starts no sequence
            ++i;
            continue;
        }
        // k counts the bytes accepted so far, the lead included. For E2 82 41 it stops at 2: one
        // U+FFFD replaces E2 82, and 41 is looked at afresh and kept as "A". As k is at least 1,
        // the loop always moves on.
        size_t k = 1;
        while (k < need && i + k < n) {
            unsigned char b = p[i + k];
            bool okb = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
            if (!okb) break;
            ++k;
        }
        if (k == need) {
            out.append(bytes, i, need);
        } else {
            append_utf8(out, kReplacement);  // one for the maximal subpart
        }
        i += k;
    }
    return out;
}

namespace {

enum class Mark { None, Utf16Be, Utf16Le };

// Only the UTF-16 marks count. A UTF-8 mark (EF BB BF) gives None and stays in the decoded text as
// U+FEFF.
Mark utf16_mark(std::string_view bytes) {
    if (bytes.size() < 2) return Mark::None;
    auto b0 = static_cast<unsigned char>(bytes[0]);
    auto b1 = static_cast<unsigned char>(bytes[1]);
    if (b0 == 0xFE && b1 == 0xFF) return Mark::Utf16Be;
    if (b0 == 0xFF && b1 == 0xFE) return Mark::Utf16Le;
    return Mark::None;
}

std::string decode_text(std::string&& bytes) {
    switch (utf16_mark(bytes)) {
        case Mark::Utf16Be:
            return decode_utf16(std::string_view(bytes).substr(2), true);
        case Mark::Utf16Le:
            return decode_utf16(std::string_view(bytes).substr(2), false);
        case Mark::None:
            break;
    }
    return utf8_lossy(std::move(bytes));
}

// Device and inode change when another file takes over the path; size and modification time change
// with edits in place. The nanoseconds are not zero-padded, so the string is fit for comparing
// whole, not for reading as a decimal time.
std::string version_of(const struct stat& st) {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

Err read_failed(int err) { return fail("Failed to read file: " + os_error_text(err)); }
Err write_failed(int err) { return fail("Failed to write file: " + os_error_text(err)); }

}  // namespace

// Bad bytes never make this fail, as decode_text replaces them; errors come only from opening or
// reading.
Result<std::string> read_file_content(const std::string& path) {
    std::string bytes;
    if (int err = read_whole_file(path, bytes)) return read_failed(err);
    return decode_text(std::move(bytes));
}

// A missing file is an answer, the empty optional, and not an error. Other stat failures are
// errors.
Result<std::optional<std::string>> file_version(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return std::optional<std::string>(version_of(st));
    if (errno == ENOENT) return std::optional<std::string>();
    return read_failed(errno);
}

// Empty when there is no UTF-16 mark and the bytes are not valid UTF-8; read_file_content would
// show such a file with replacement characters. An empty file counts as utf-8.
Result<std::optional<std::string>> read_file_encoding(const std::string& path) {
    std::string bytes;
    if (int err = read_whole_file(path, bytes)) return read_failed(err);
    switch (utf16_mark(bytes)) {
        case Mark::Utf16Be:
            return std::optional<std::string>("utf-16be");
        case Mark::Utf16Le:
            return std::optional<std::string>("utf-16le");
        case Mark::None:
            break;
    }
    if (is_valid_utf8(bytes)) return std::optional<std::string>("utf-8");
    return std::optional<std::string>();
}

Status write_file_content(const std::string& path, const std::string& content) {
    if (int err = shell::write_file_safely(path, content)) return write_failed(err);
    return ok_status();
}

// Saves only if the file still has the version the caller last saw. An empty `expected` skips that
// comparison and writes regardless.
Result<SaveOutcome> write_file_content_checked(const std::string& path, const std::string& content,
                                               const std::string& expected) {
    if (!expected.empty()) {
        auto now = file_version(path);
        if (!now) return fail(now.error());
        // A file that has disappeared compares unequal as well. The outcome is then false with no
        // version, and nothing is written; a conflict is a normal result here, not an error.
        if (now.value() != expected) return SaveOutcome{false, now.value()};
    }
    struct stat st;
    // The writer fills in `st`, so the new version is built without looking the path up again.
    if (int err = shell::write_file_safely(path, content, &st)) return write_failed(err);
    return SaveOutcome{true, version_of(st)};
}

}  // namespace zunta::commands::filesystem
