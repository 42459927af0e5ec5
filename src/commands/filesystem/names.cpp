/*
 * Classifies file names and takes paths apart by looking at their bytes; only the check for
 * visible entries touches the disk. Extensions are cut out as views into the caller's name, then
 * lower-cased and compared with fixed lower-case tables or a caller's set. Pure ASCII text takes a
 * short path without ICU, and the rest goes through one shared ICU case map. That map expects
 * valid UTF-8, so names of unknown origin have to pass the validity check before they are
 * lower-cased.
 */
#include "commands/filesystem/names.hpp"

#include <sys/stat.h>
#include <unicode/ucasemap.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace zunta::commands::filesystem {

namespace {

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Folds only `s`, so the suffix must already be lower-case ASCII.
bool ends_with_ascii_nocase(std::string_view s, std::string_view lower_suffix) {
    if (s.size() < lower_suffix.size()) return false;
    s = s.substr(s.size() - lower_suffix.size());
    for (size_t i = 0; i < s.size(); ++i)
        if (ascii_lower(s[i]) != lower_suffix[i]) return false;
    return true;
}

// A byte is ASCII when its top bit is clear, so one mask tests eight at once, whatever the byte
// order. memcpy makes the read valid at any alignment.
bool all_ascii(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL) return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) & 0x80) return false;
    return true;
}

// Root-locale case map; created once and only read afterwards.
const UCaseMap* root_case_map() {
    // The static's initialisation is thread-safe. A failure is kept as well: the map then stays
    // null and to_lower returns non-ASCII text unchanged.
    static const UCaseMap* map = [] {
        UErrorCode err = U_ZERO_ERROR;
        UCaseMap* m = ucasemap_open("", 0, &err);
        return U_FAILURE(err) ? nullptr : m;
    }();
    return map;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Compared exactly, case included. These names need listing because they do not end in ".ignore"
// with its dot, which is_ignore_file accepts by itself. Keep the array size equal to the number of
// entries: a surplus slot would be an empty view and match an empty name.
constexpr std::array<std::string_view, 38> kIgnoreNames = {
    ".hgignore",       ".p4ignore",        ".stignore",        ".agignore",      ".rgignore",
    ".fdignore",       ".ai-rules",        ".gitignore",       ".svnignore",     ".bzrignore",
    ".cvsignore",      ".npmignore",       ".helmignore",      ".syncignore",    ".buckignore",
    ".jediignore",     ".nugetignore",     ".cargoignore",     ".sonarignore",   ".trivyignore",
    ".rsyncignore",    ".bazelignore",     ".eslintignore",    ".dockerignore",  ".banditignore",
    ".backupignore",   ".rcloneignore",    ".jshintignore",    ".vscodeignore",  ".semgrepignore",
    ".dropboxignore",  ".notmuchignore",   ".prettierignore",  ".coverageignore", ".stylelintignore",
    ".terraformignore", ".duplicatiignore", ".gitignore_global",
};

// Entries must be lower-case ASCII and at most five characters long, the size of the buffer in
// is_excluded_extension; a longer one would never match an ASCII name.
constexpr std::array<std::string_view, 24> kExcludedExtensions = {
    "o",   "so",  "7z",  "mp3", "mp4", "wav", "avi", "mkv",  "exe",  "dll",   "rar",  "doc",
    "xls", "ttf", "otf", "eot", "obj", "bin", "dat", "docx", "xlsx", "woff", "dylib", "woff2",
};

}  // namespace

bool is_ascii(std::string_view s) { return all_ascii(s); }

bool is_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        // Skip ASCII eight bytes at a time.
        if (i + 8 <= n) {
            // A word with any non-ASCII byte falls through to the single-byte steps below, which
            // advance until a whole word is plain again.
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (!(w & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80) return false;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 >= n) return false;
            unsigned char c1 = p[i + 1];
            // After E0 a second byte below A0 would be overlong; after ED one above 9F would
            // encode a surrogate, as ED A0 80 does for U+D800.
            unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
            unsigned char hi = c == 0xED ? 0x9F : 0xBF;
            if (c1 < lo || c1 > hi || (p[i + 2] & 0xC0) != 0x80) return false;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 3 >= n) return false;
            unsigned char c1 = p[i + 1];
            // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
            // U+10FFFF.
            unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
            unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
            if (c1 < lo || c1 > hi || (p[i + 2] & 0xC0) != 0x80 || (p[i + 3] & 0xC0) != 0x80) return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

std::string to_lower(std::string_view s) {
    std::string out(s);
    if (all_ascii(s)) {
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        return out;
    }
    const UCaseMap* map = root_case_map();
    if (!map) return out;
    // Lower-casing can grow a text (U+0130 takes three bytes for two).
    out.resize(s.size() * 3 + 4);
    // On overflow ICU reports the full length needed, so the second attempt has room. Any other
    // failure returns the text as it came, so callers never see an error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t len = ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()), s.data(),
                                           static_cast<int32_t>(s.size()), &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<size_t>(len) + 1);
            continue;
        }
        if (U_FAILURE(err)) return std::string(s);
        out.resize(static_cast<size_t>(len));
        return out;
    }
    return std::string(s);
}

std::optional<std::string_view> extension_of(std::string_view name) {
    // Without this test the last dot, at index 1, would give ".." an empty extension.
    if (name == "..") return std::nullopt;
    size_t dot = name.rfind('.');
    // "a.tar.gz" gives "gz" and "a." gives an empty view, while ".env" has its only dot at 0 and
    // gives none. The result points into `name` and must not outlive it.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

std::string lower_extension_or_empty(std::string_view name) {
    auto ext = extension_of(name);
    return ext ? to_lower(*ext) : std::string();
}

// Names without an extension and names ending in a dot share the empty key. The transparent hash
// lets the view be looked up without building a string; one is made only for a new extension. The
// returned reference survives later insertions, since an unordered_map does not move its elements
// when it rehashes.
const std::string& ExtensionCache::lower_extension(std::string_view name) {
    auto ext = extension_of(name);
    std::string_view found = ext ? *ext : std::string_view();
    auto it = map_.find(found);
    if (it == map_.end()) it = map_.emplace(std::string(found), to_lower(found)).first;
    return it->second;
}

bool is_ignore_file(std::string_view name) {
    if (name.size() >= 7 && ends_with(name, ".ignore")) return true;
    return std::find(kIgnoreNames.begin(), kIgnoreNames.end(), name) != kIgnoreNames.end();
}

bool is_archive_file(std::string_view name) {
    // ASCII names are compared in place, without allocating. Others are lower-cased whole, so
    // "É.ZIP" is still recognised.
    if (all_ascii(name))
        return ends_with_ascii_nocase(name, ".zip") || ends_with_ascii_nocase(name, ".tar.gz") ||
               ends_with_ascii_nocase(name, ".tar.bz2") || ends_with_ascii_nocase(name, ".tgz");
    std::string lower = to_lower(name);
    std::string_view l = lower;
    return ends_with(l, ".zip") || ends_with(l, ".tar.gz") || ends_with(l, ".tar.bz2") || ends_with(l, ".tgz");
}

bool is_excluded_extension(std::string_view extension) {
    // Five characters of at most four bytes each: anything beyond 20 bytes is too long to be in
    // the table and is not worth lower-casing.
    if (extension.empty() || extension.size() > 5 * 4) return false;
    if (all_ascii(extension)) {
        if (extension.size() > 5) return false;
        char buf[5];
        for (size_t i = 0; i < extension.size(); ++i) buf[i] = ascii_lower(extension[i]);
        std::string_view lower(buf, extension.size());
        return std::find(kExcludedExtensions.begin(), kExcludedExtensions.end(), lower) != kExcludedExtensions.end();
    }
    // A non-ASCII extension can still lower-case to a listed one: the Kelvin sign U+212A becomes
    // "k", so "m", U+212A, "v" matches "mkv".
    std::string lower = to_lower(extension);
    return std::find(kExcludedExtensions.begin(), kExcludedExtensions.end(), lower) != kExcludedExtensions.end();
}

bool is_env_like(std::string_view name) { return name == ".env" || (name.size() > 4 && starts_with(name, ".env.")); }

// Names that are not valid UTF-8 are hidden first, whatever they start with. Of dot names, only
// env-like ones and ignore files can show.
bool is_visible_entry(std::string_view name, const std::string& full_path) {
    if (!is_valid_utf8(name)) return false;
    if (name.empty() || name.front() != '.') return true;
    if (!is_env_like(name) && !is_ignore_file(name)) return false;
    struct stat st;
    // Reached only by the few dot names accepted above, which spares a stat for all others. If
    // stat fails, as for a dangling link, the entry is not taken for a folder and stays visible.
    bool is_dir = ::stat(full_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return !is_dir;
}

std::unordered_set<std::string> allowed_extension_set(const std::vector<std::string>& extensions) {
    std::unordered_set<std::string> set;
    // to_lower needs valid UTF-8, so an invalid entry is kept byte for byte.
    for (const auto& e : extensions) set.insert(is_valid_utf8(e) ? to_lower(e) : e);
    return set;
}

std::optional<std::string_view> final_name(std::string_view path) {
    // Walk back over separators and "." pieces to the last real component.
    size_t end = path.size();
    while (end > 0) {
        while (end > 0 && path[end - 1] == '/') --end;
        // For "a/b/./" the first round finds "." at index 4 and sets end to 4; the next strips the
        // slash and returns "b".
        size_t start = path.rfind('/', end == 0 ? 0 : end - 1);
        start = start == std::string_view::npos ? 0 : start + 1;
        if (end == 0) break;
        std::string_view comp = path.substr(start, end - start);
        if (comp == ".") {
            // A leading "." of a relative path is the path itself, not a name.
            if (start == 0) return std::nullopt;
            end = start;
            continue;
        }
        // The name behind ".." depends on the real folder tree, which the text alone cannot tell.
        if (comp == "..") return std::nullopt;
        return comp;
    }
    return std::nullopt;
}

std::string join_path(std::string_view parent, std::string_view name) {
    std::string out;
    out.reserve(parent.size() + name.size() + 1);
    out.append(parent);
    // An empty parent gets no separator, so the result stays relative, and "/" with "a" gives "/a"
    // rather than "//a".
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

}  // namespace zunta::commands::filesystem
