// The archive commands: one extraction folder per archive path below
// $TMPDIR/zunta-archives, extracted once, recorded in ArchiveExtractionState.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "commands/filesystem.hpp"
#include "commands/filesystem/archive_internal.hpp"
#include "commands/filesystem/file_io.hpp"
#include "commands/filesystem/names.hpp"
#include "zunta/shell/os_error.hpp"

namespace zunta::commands::filesystem {

namespace archive {

namespace {

// Turns an archive path into an unpacked folder and its tree, and removes such folders again.
// extract_archive hashes the path to a folder name, reuses a folder already there, or unpacks into
// a staging folder that is renamed into place. Unpacker does the disk work entry by entry and
// shares a space budget, an entry count and a cache of known folders between its calls. A file
// goes through open_file, the writes and close_file in that order, and finish comes last because
// it sets the folder modes. Cleanup works from the folders recorded in the shared state, under its
// lock.
uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

void sip_round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
    v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
    v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
}

constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Both paths must be canonical, since this compares text only. The check for '/' after the prefix
// keeps a sibling out: with root "/t/ab", "/t/ab/c" is inside and "/t/abc" is not.
bool inside(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

std::string outside_text(const std::string& root) { return "trying to unpack outside of destination path: " + root; }

// Needs an existing path, because realpath resolves each step on disk. On failure the result is
// empty and `err` holds the errno; on success `err` is 0.
std::string canonical(const std::string& path, int& err) {
    char buf[PATH_MAX];
    if (!realpath(path.c_str(), buf)) {
        err = errno;
        return {};
    }
    err = 0;
    return buf;
}

// The folder's permission bits as the archive gives them, but never without
// the owner's own access, and without set-id and sticky bits.
mode_t dir_mode(mode_t m) { return (m & 0777) | 0700; }
// Same idea for files: 04755 becomes 0755 and 0444 becomes 0644. Execute bits survive only where
// the archive sets them.
mode_t file_mode(mode_t m) { return (m & 0777) | 0600; }

// Lets a removal that failed on folder permissions succeed when tried again. The lstat check keeps
// links from being followed, so nothing beyond the tree has its mode changed.
void give_back_owner_bits(const std::string& dir) {
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // Must come before opendir, which needs the read bit this restores.
    chmod(dir.c_str(), (st.st_mode & 07777) | 0700);
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    // Names are collected and the handle closed before recursing, so a deep tree holds one open
    // folder at a time.
    std::vector<std::string> subdirs;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // Some filesystems report no entry type; those entries are passed on too, and the lstat at
        // the top of the recursive call drops the ones that are no folders.
        if (e->d_type == DT_DIR || e->d_type == DT_UNKNOWN) subdirs.push_back(join_path(dir, name));
    }
    closedir(d);
    for (const auto& s : subdirs) give_back_owner_bits(s);
}

}  // namespace

// One round per 8-byte word and three at the end. The result names folders on disk, so any change
// here means that folders from earlier runs are no longer found.
uint64_t siphash13(std::string_view data) {
    // Key (0, 0): the key words vanish from the initial state.
    uint64_t v0 = 0x736f6d6570736575ULL, v1 = 0x646f72616e646f6dULL, v2 = 0x6c7967656e657261ULL,
             v3 = 0x7465646279746573ULL;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t m = 0;
        // Assembles the word little-endian by hand, from the highest byte down, so the hash does
        // not depend on the machine's byte order.
        for (int k = 7; k >= 0; --k) m = (m << 8) | p[i + k];
        v3 ^= m;
        sip_round(v0, v1, v2, v3);
        v0 ^= m;
    }
    // The final word holds the 0 to 7 leftover bytes at the bottom and the length modulo 256 in
    // the top byte. For 11 bytes, bytes 8 to 10 fill bits 0 to 23 and 11 goes into bits 56 to 63.
    uint64_t last = static_cast<uint64_t>(n & 0xff) << 56;
    for (size_t k = 0; i + k < n; ++k) last |= static_cast<uint64_t>(p[i + k]) << (8 * k);
    v3 ^= last;
    sip_round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int r = 0; r < 3; ++r) sip_round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

// Lower-case hex of the hash without leading zeros, so the length varies. The path is hashed as
// given: two spellings of the same file get two folders.
std::string extraction_folder_name(const std::string& archive_path) {
    std::string input = archive_path;
    input.push_back(static_cast<char>(0xFF));
    uint64_t h = siphash13(input);
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Digits come out lowest first and are reversed afterwards: 0x1a yields "a", "1", then "1a".
    // The do-while makes a hash of zero give "0" instead of an empty name.
    do {
        out.push_back(digits[h & 15]);
        h >>= 4;
    } while (h);
    std::reverse(out.begin(), out.end());
    return out;
}

// An unset and an empty TMPDIR both fall back to /tmp.
std::string archives_root() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    return join_path(base, "zunta-archives");
}

// Bytes below 0x80 pass through unchanged; the others are looked up in the table and written as
// two or three UTF-8 bytes. Code point 0x00E9, for example, is below 0x800 and becomes 0xC3 0xA9.
std::string cp437_to_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (unsigned char c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char16_t cp = kCp437High[c - 0x80];
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

// Splits at '/' and drops empty and "." parts, so a leading slash makes no absolute path: "/a//b/"
// gives a, b. With resolve_parents, "a/../b" gives b; without it any ".." clears `ok`, as does one
// that would climb above the top. An empty list with `ok` true means the name stands for the root
// itself.
Unpacker::Components split_name(std::string_view name, bool resolve_parents, bool& ok) {
    ok = true;
    Unpacker::Components out;
    size_t i = 0;
    // The bound is inclusive so that an empty last part is visited too; `i` then moves past the
    // end and stops the loop.
    while (i <= name.size()) {
        size_t j = name.find('/', i);
        if (j == std::string_view::npos) j = name.size();
        std::string_view part = name.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!resolve_parents || out.empty()) {
                ok = false;
                return {};
            }
            out.pop_back();
            continue;
        }
        out.emplace_back(part);
    }
    return out;
}

// Best effort: no error is reported. The first pass can fail on folders lacking owner bits, so
// these are restored and the removal is run once more.
void remove_tree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (!ec) return;
    give_back_owner_bits(path);
    std::filesystem::remove_all(path, ec);
}

// ---- Unpacker ----

Unpacker::Unpacker(std::string root, ExtractionLimits limits) : limits_(limits) {
    int err;
    // The root is kept in canonical form because real_depth compares it with realpath results. A
    // root that cannot be resolved is kept as given.
    root_ = canonical(root, err);
    if (root_.empty()) root_ = std::move(root);
}

// Closes a file left open when an extraction stops between open_file and close_file.
Unpacker::~Unpacker() {
    if (fd_ >= 0) close(fd_);
}

// Sets a flag beside the error, so that hitting a limit can be told apart from other failures
// without comparing texts.
Status Unpacker::too_large() {
    exceeded_ = true;
    return fail(kArchiveTooLarge);
}

// Every entry costs at least a block and its metadata, whatever its size.
constexpr uint64_t kEntryCost = 4096;

Status Unpacker::count_entry() {
    // Counts first, then compares: exactly max_entries entries pass and the next one fails.
    if (++entries_ > limits_.max_entries) return too_large();
    return charge(kEntryCost);
}

// Writes are counted against what the filesystem had free above the reserve
// when last asked; it is asked again only once that is used up, so a large
// archive costs a handful of statvfs calls, not one per block.
Status Unpacker::charge(uint64_t bytes) {
    if (bytes <= budget_) {
        budget_ -= bytes;
        return ok_status();
    }
    struct statvfs vfs;
    if (statvfs(root_.c_str(), &vfs) != 0) return fail(os_error_text(errno));
    // f_blocks and f_bavail count units of f_frsize; f_bsize stands in where that is reported as
    // zero.
    const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    const uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * unit;
    const uint64_t free = static_cast<uint64_t>(vfs.f_bavail) * unit;
    // The larger of the fixed and the percentage reserve wins. With 200 GB in total, 5 percent and
    // a fixed 1 GB, 10 GB stay reserved, so 40 GB free gives a budget of 30 GB. Dividing before
    // multiplying keeps the product from overflowing.
    const uint64_t reserve = std::max(limits_.min_free_bytes, total / 100 * limits_.min_free_percent);
    // Replaces what was left of the old budget instead of adding to it. The comparison is needed
    // because the subtraction is unsigned and would wrap to a huge budget.
    budget_ = free > reserve ? free - reserve : 0;
    if (bytes > budget_) return too_large();
    budget_ -= bytes;
    return ok_status();
}

// Checks announced totals before anything is written, so an archive that cannot fit fails early.
// It does not add to the entry count.
Status Unpacker::expect(uint64_t entries, uint64_t bytes) {
    if (entries > limits_.max_entries) return too_large();
    const uint64_t need = bytes + entries * kEntryCost;
    if (need < bytes) return too_large();  // sizes that overflow are no archive to unpack
    // Forces charge to ask the filesystem now instead of relying on an older figure.
    budget_ = 0;
    if (auto r = charge(need); !r) return r;
    budget_ += need;  // only a look ahead: the writes charge themselves
    return ok_status();
}

// Number of folders between the root and the real place of `dir`: the root gives 0, root/a/b gives
// 2. Fails when the real place is outside the root, which is how prepare_parent and hardlink test
// a path.
Result<size_t> Unpacker::real_depth(const std::string& dir) {
    int err;
    std::string real = canonical(dir, err);
    if (real.empty()) return fail(os_error_text(err));
    if (!inside(real, root_)) return fail(outside_text(root_));
    if (real.size() == root_.size()) return size_t{0};
    return static_cast<size_t>(std::count(real.begin() + root_.size(), real.end(), '/'));
}

// Walks all components but the last, creates missing folders and returns the path of the last
// folder. That path may run through links, so callers needing the real position ask real_depth.
Result<std::string> Unpacker::prepare_parent(const Components& name) {
    std::string path = root_, rel;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        path = join_path(path, name[i]);
        rel = rel.empty() ? name[i] : rel + "/" + name[i];
        // Only real folders enter this cache. A link is resolved again each time it is passed,
        // since where it leads can change as entries are unpacked.
        if (real_dirs_.count(rel)) continue;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return fail(os_error_text(errno));
            // EEXIST is tolerated because the folder may appear between the two calls; the lstat
            // that follows decides what is really there.
            if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return fail(os_error_text(errno));
            if (lstat(path.c_str(), &st) != 0) return fail(os_error_text(errno));
        }
        if (S_ISDIR(st.st_mode)) {
            real_dirs_.insert(rel);
        } else if (S_ISLNK(st.st_mode)) {
            // Only links that stay inside are ever made, but check where this one leads.
            auto depth = real_depth(path);
            if (!depth) return fail(depth.error());
        } else {
            return fail(os_error_text(ENOTDIR) + " for \"" + utf8_lossy(std::string(rel)) + "\"");
        }
    }
    return path;
}

// Makes room for a new entry. A missing path is fine, a file or link is unlinked, and a folder is
// refused, so an entry never wipes out a tree. A link is removed itself, not its target.
Status Unpacker::clear_path(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ok_status();
        return fail(os_error_text(errno));
    }
    // Entry names of a tar need not be UTF-8; the error text must be.
    if (S_ISDIR(st.st_mode))
        return fail(os_error_text(EISDIR) + " for \"" + utf8_lossy(path.substr(root_.size() + 1)) + "\"");
    if (unlink(path.c_str()) != 0) return fail(os_error_text(errno));
    real_dirs_.clear();  // what lay below a replaced link is no longer known
    return ok_status();
}

// An empty name is the root, which exists already and keeps its mode. The folder is created with a
// plain mode and the wanted one is only noted down, for finish to apply.
Status Unpacker::directory(const Components& name, mode_t mode) {
    if (name.empty()) return ok_status();
    if (auto r = count_entry(); !r) return r;
    auto parent = prepare_parent(name);
    if (!parent) return fail(parent.error());
    std::string path = join_path(parent.value(), name.back());
    struct stat st;
    // lstat sees a link itself, so a link to a folder is replaced by a real folder here and not
    // reused.
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        if (auto r = clear_path(path); !r) return r;
    }
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return fail(os_error_text(errno));
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(os_error_text(ENOTDIR));
    dir_modes_.emplace_back(path, dir_mode(mode));
    return ok_status();
}

// Leaves the new file open in fd_ for the write calls. There is only one descriptor, so close_file
// must run before the next open_file.
Status Unpacker::open_file(const Components& name, mode_t mode) {
    if (name.empty()) return fail("empty entry name");
    if (auto r = count_entry(); !r) return r;
    auto parent = prepare_parent(name);
    if (!parent) return fail(parent.error());
    file_path_ = join_path(parent.value(), name.back());
    // O_EXCL makes open fail on anything that already has the name, links included, so the bytes
    // go into a file created by this call.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    fd_ = open(file_path_.c_str(), flags, file_mode(mode));
    if (fd_ < 0 && errno == EEXIST) {
        // Never write through what is already there: remove it first.
        if (auto r = clear_path(file_path_); !r) return r;
        fd_ = open(file_path_.c_str(), flags, file_mode(mode));
    }
    if (fd_ < 0) return fail(os_error_text(errno));
    return ok_status();
}

// Appends at the current position. The whole block is charged before the first byte is written, so
// a refused block leaves nothing behind. The loop is there because write may take fewer bytes than
// offered and may be interrupted by a signal.
Status Unpacker::write_file(const uint8_t* data, size_t n) {
    if (auto r = charge(n); !r) return r;
    while (n > 0) {
        ssize_t w = ::write(fd_, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return fail(os_error_text(errno));
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return ok_status();
}

// Writes at an explicit offset and leaves the file position alone. Ranges that are skipped become
// holes and are not charged; a hole at the end needs the size given to close_file.
Status Unpacker::write_file_at(const uint8_t* data, size_t n, int64_t offset) {
    if (auto r = charge(n); !r) return r;
    while (n > 0) {
        ssize_t w = ::pwrite(fd_, data, n, offset);
        if (w < 0) {
            if (errno == EINTR) continue;
            return fail(os_error_text(errno));
        }
        data += w;
        n -= static_cast<size_t>(w);
        offset += w;
    }
    return ok_status();
}

// A size of zero or more sets the final length, cutting or extending the file; a negative one
// leaves it as written.
Status Unpacker::close_file(int64_t size) {
    int fd = fd_;
    // Cleared before anything can fail, so the destructor does not close the same descriptor
    // again.
    fd_ = -1;
    if (size >= 0 && ftruncate(fd, size) != 0) {
        // close may overwrite errno, so the value is saved first.
        int err = errno;
        close(fd);
        return fail(os_error_text(err));
    }
    if (close(fd) != 0) return fail(os_error_text(errno));
    return ok_status();
}

// False means the link was refused and the caller can go on; an error means the extraction failed.
// Absolute and empty targets are refused.
Result<bool> Unpacker::symlink(const Components& name, const std::string& target) {
    if (name.empty() || target.empty() || target[0] == '/') return false;
    if (auto r = count_entry(); !r) return fail(r.error());
    // Some ".." first, then plain names: the link then leads no higher than
    // the ".." count says, from the link's real folder.
    size_t ups = 0;
    bool named = false;
    size_t i = 0;
    while (i <= target.size()) {
        size_t j = target.find('/', i);
        if (j == std::string::npos) j = target.size();
        std::string_view part(target.data() + i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." after a name cannot be judged from the text, since the name may itself be a
            // link: "../x" is accepted here, "x/../y" is not.
            if (named) return false;
            ++ups;
        } else {
            named = true;
        }
    }
    auto parent = prepare_parent(name);
    if (!parent) return fail(parent.error());
    // Measured on the real folder, because the parent path may pass through a link to a different
    // depth. In a folder at depth 1, "../x" stays within the root and "../../x" is refused.
    auto depth = real_depth(parent.value());
    if (!depth) return fail(depth.error());
    if (ups > depth.value()) return false;
    std::string path = join_path(parent.value(), name.back());
    if (auto r = clear_path(path); !r) return fail(r.error());
    if (::symlink(target.c_str(), path.c_str()) != 0) return fail(os_error_text(errno));
    real_dirs_.clear();
    return true;
}

// The target must already be unpacked: one that is missing, is a folder or has its folder outside
// the root gives false, not an error.
Result<bool> Unpacker::hardlink(const Components& name, const Components& target) {
    if (name.empty() || target.empty()) return false;
    if (auto r = count_entry(); !r) return fail(r.error());
    std::string target_path = root_;
    for (const auto& c : target) target_path = join_path(target_path, c);
    struct stat st;
    if (lstat(target_path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    std::string target_dir = target_path.substr(0, target_path.rfind('/'));
    if (auto depth = real_depth(target_dir); !depth) return false;
    auto parent = prepare_parent(name);
    if (!parent) return fail(parent.error());
    std::string path = join_path(parent.value(), name.back());
    // Must be tested before clear_path, which would otherwise unlink the very file to be linked.
    if (path == target_path) return true;
    if (auto r = clear_path(path); !r) return fail(r.error());
    if (linkat(AT_FDCWD, target_path.c_str(), AT_FDCWD, path.c_str(), 0) != 0) return fail(os_error_text(errno));
    return true;
}

// Call once all entries are in. Applies the noted folder modes with chmod, which unlike mkdir is
// not reduced by the umask.
Status Unpacker::finish() {
    // A folder's path is longer than its parent's, so children come first. The sort is stable, so
    // for a folder listed twice the mode noted last is the one that stays.
    std::stable_sort(dir_modes_.begin(), dir_modes_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [path, mode] : dir_modes_) {
        struct stat st;
        // A path that has since vanished or become something else is skipped, as chmod would
        // follow a link.
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if ((st.st_mode & 07777) != mode && chmod(path.c_str(), mode) != 0) return fail(os_error_text(errno));
    }
    dir_modes_.clear();
    return ok_status();
}

}  // namespace archive

namespace {

using namespace archive;

bool ends_with(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A folder of ours: a real folder (not a link), owned by this user, that
// nobody else may write into.
bool is_private_dir(const struct stat& st, bool allow_shared_bits) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (allow_shared_bits || !(st.st_mode & 022));
}

// mkdir leaves an existing folder as it is, so the result is inspected either way. A base that is
// a link, belongs to another user or is writable by group or others is refused.
Status ensure_archives_root(const std::string& base) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(base).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) return fail("Cannot create temp dir: " + os_error_text(ec));
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return fail("Cannot create temp dir: " + os_error_text(errno));
    struct stat st;
    if (lstat(base.c_str(), &st) != 0) return fail("Cannot create temp dir: " + os_error_text(errno));
    if (!is_private_dir(st, false))
        return fail("Cannot create temp dir: " + base + " is not a private folder of this user");
    return ok_status();
}

// Staging folders of runs that ended during an extraction.
void remove_stale_partials(const std::string& base, const std::string& folder_name) {
    const std::string prefix = folder_name + ".partial-";
    DIR* d = opendir(base.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // Skips names with anything but a positive number after the prefix, such as "12x" or an
        // empty rest.
        if (!end || *end || pid <= 0) continue;
        // Signal 0 only probes: ESRCH means there is no such process, while EPERM means it runs
        // under another user and its folder stays. A folder with our own pid counts as stale, as
        // the mkdir that follows the cleanup needs the name free.
        if (pid == getpid() || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) stale.push_back(name);
    }
    closedir(d);
    for (const auto& name : stale) remove_tree(join_path(base, name));
}

// Picks the reader by suffix alone. The name must already be lower-cased, so "A.TAR.GZ" is
// recognised.
Status extract_into(const std::string& lower_name, const std::string& archive_path, const std::string& dest,
                    const ExtractionLimits& limits) {
    if (ends_with(lower_name, ".zip")) return extract_zip(archive_path, dest, limits);
    if (ends_with(lower_name, ".tar.gz") || ends_with(lower_name, ".tgz"))
        return extract_tar(archive_path, dest, TarCompression::Gzip, limits);
    if (ends_with(lower_name, ".tar.bz2")) return extract_tar(archive_path, dest, TarCompression::Bzip2, limits);
    return fail("Unsupported archive format");
}

}  // namespace

Result<FileNode> extract_archive(const std::string& archive_path, ArchiveExtractionState& state) {
    return archive::extract_archive(archive_path, state, ExtractionLimits{});
}

Result<FileNode> archive::extract_archive(const std::string& archive_path, ArchiveExtractionState& state,
                                          const ExtractionLimits& limits) {
    struct stat st;
    if (stat(archive_path.c_str(), &st) != 0) return fail("Archive does not exist");
    auto final = final_name(archive_path);
    std::string name = final && is_valid_utf8(*final) ? std::string(*final) : std::string();
    const std::string lower = to_lower(name);

    const std::string base = archives_root();
    const std::string folder_name = extraction_folder_name(archive_path);
    const std::string dir = join_path(base, folder_name);
    if (auto r = ensure_archives_root(base); !r) return fail(r.error());

    bool reuse = false;
    if (lstat(dir.c_str(), &st) == 0) {
        if (st.st_uid != geteuid())
            return fail("Cannot create temp dir: " + dir + " is not a private folder of this user");
        // Shared write bits are accepted here, unlike on the base folder, whose own check has
        // already passed.
        if (is_private_dir(st, true)) {
            reuse = true;
        } else {
            remove_tree(dir);  // ours but not a folder: made anew
        }
    }
    if (!reuse) {
        // Extracted beside its final name and renamed at the end, so an
        // interrupted run never leaves a half folder that is later reused.
        const std::string partial = dir + ".partial-" + std::to_string(getpid());
        remove_stale_partials(base, folder_name);
        // EEXIST is an error here: unpacking must start in an empty folder.
        if (mkdir(partial.c_str(), 0700) != 0) return fail("Cannot create temp dir: " + os_error_text(errno));
        Status r = extract_into(lower, archive_path, partial, limits);
        if (!r) {
            remove_tree(partial);
            return fail(r.error());
        }
        // Both names lie in the same folder, so the rename happens in one step and the final name
        // shows up only with complete contents. It fails if a folder with contents has taken the
        // name meanwhile.
        if (rename(partial.c_str(), dir.c_str()) != 0) {
            int err = errno;
            remove_tree(partial);
            return fail("Cannot create temp dir: " + os_error_text(err));
        }
    }

    // Recorded before the tree is built, so cleanup still finds the folder if build_tree fails.
    auto recorded = state.archives.with([&](auto& archives) { archives[archive_path] = dir; });
    if (!recorded) return fail(recorded.error());

    auto tree = build_tree(dir);
    if (!tree) return fail("Failed to build tree from archive");
    FileNode node;
    node.name = name;
    node.path = archive_path;
    // The node stands for the archive file, so it is no folder although it has children.
    node.is_directory = false;
    node.is_archive = true;
    node.is_hidden = false;
    node.children = std::move(tree.value());
    if (name.empty() && final) {
        // A name that is not UTF-8 may still end in a readable extension.
        std::string raw(*final);
        // A dot in first place marks a hidden name, not an extension.
        auto dot = raw.rfind('.');
        if (dot != std::string::npos && dot > 0 && is_valid_utf8(std::string_view(raw).substr(dot + 1)))
            node.extension = raw.substr(dot + 1);
    } else if (auto ext = extension_of(name)) {
        node.extension = std::string(*ext);
    }
    return node;
}

// An archive that is not recorded counts as success, so a repeated call does no harm.
Status cleanup_archive(const std::string& archive_path, ArchiveExtractionState& state) {
    auto r = state.archives.with([&](auto& archives) {
        auto it = archives.find(archive_path);
        if (it == archives.end()) return;
        // Moved out first, because erase destroys the string that the removal still needs.
        std::string dir = std::move(it->second);
        archives.erase(it);
        remove_tree(dir);
    });
    if (!r) return fail(r.error());
    return ok_status();
}

Status cleanup_all_archives(ArchiveExtractionState& state) {
    auto r = state.archives.with([&](auto& archives) {
        auto taken = std::move(archives);
        // A moved-from map is valid but not guaranteed to be empty, so it is cleared explicitly.
        archives.clear();
        for (const auto& [path, dir] : taken) remove_tree(dir);
        rmdir(archives_root().c_str());  // only when empty
    });
    if (!r) return fail(r.error());
    return ok_status();
}

// Does the same removal as cleanup_all_archives but leaves the base folder in place and reports
// nothing.
void cleanup_archives_on_close(ArchiveExtractionState& state) {
    (void)state.archives.with([&](auto& archives) {
        auto taken = std::move(archives);
        archives.clear();
        for (const auto& [path, dir] : taken) remove_tree(dir);
    });
}

}  // namespace zunta::commands::filesystem
