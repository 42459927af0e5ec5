// Text search across a folder: file names and the lines of text files.
//
// Matching follows these rules so that results do not depend on the engine:
// \d, \w and \s are Unicode classes (rewritten before compiling), \C is
// refused, matches are leftmost-first, and an empty match right where the
// previous match ended is skipped by moving one character on. Known
// differences: \b, \B and the negated \W and \S inside a bracket class stay
// ASCII.
#include <re2/re2.h>

#include <cstring>
#include <optional>
#include <unordered_set>

#include "commands/filesystem.hpp"
#include "commands/filesystem/file_io.hpp"
#include "commands/filesystem/names.hpp"
#include "commands/filesystem/walk.hpp"

namespace zunta::commands::filesystem {

namespace {

constexpr size_t kMaxResults = 500;
constexpr size_t kMaxMatchesPerFile = 100;
constexpr int64_t kRegexMemory = 10 << 20;

constexpr std::string_view kDigitItems = "\\p{Nd}";
constexpr std::string_view kWordItems =
    "\\p{L}\\p{Nl}\\p{M}\\p{Nd}\\p{Pc}\\x{200C}\\x{200D}\\x{24B6}-\\x{24E9}\\x{1F130}-\\x{1F149}"
    "\\x{1F150}-\\x{1F169}\\x{1F170}-\\x{1F189}";
constexpr std::string_view kSpaceItems =
    "\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}";

// Rewrites the Perl classes to their Unicode meaning. Fails (with the
// engine-style description) on \C, which could split a character.
std::optional<std::string> unicode_classes(std::string_view p, std::string& error) {
    std::string out;
    out.reserve(p.size() + 16);
    bool in_class = false;
    size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            char e = p[i + 1];
            auto items = [&](std::string_view list, bool negate) {
                if (in_class) {
                    out.append(list);
                } else {
                    out.append(negate ? "[^" : "[").append(list).push_back(']');
                }
            };
            switch (e) {
                case 'd': items(kDigitItems, false); break;
                case 'D': out.append("\\P{Nd}"); break;
                case 'w': items(kWordItems, false); break;
                case 's': items(kSpaceItems, false); break;
                case 'W':
                case 'S':
                    if (in_class)
                        out.append(p.substr(i, 2));
                    else
                        items(e == 'W' ? kWordItems : kSpaceItems, true);
                    break;
                case 'C':
                    error = "invalid escape sequence: \\C";
                    return std::nullopt;
                case 'p':
                case 'P':
                case 'x': {
                    // Copy \p{..}, \x{..} whole so their insides are not rewritten.
                    size_t j = i + 2;
                    if (j < p.size() && p[j] == '{') {
                        size_t close = p.find('}', j);
                        j = close == std::string_view::npos ? p.size() : close + 1;
                    }
                    out.append(p.substr(i, j - i));
                    i = j;
                    continue;
                }
                case 'Q': {
                    size_t close = p.find("\\E", i + 2);
                    size_t j = close == std::string_view::npos ? p.size() : close + 2;
                    out.append(p.substr(i, j - i));
                    i = j;
                    continue;
                }
                default: out.append(p.substr(i, 2)); break;
            }
            i += 2;
            continue;
        }
        if (!in_class && c == '[') {
            in_class = true;
            out.push_back(c);
            ++i;
            if (i < p.size() && p[i] == '^') out.push_back(p[i++]);
            if (i < p.size() && p[i] == ']') out.push_back(p[i++]);  // a leading ']' is literal
            continue;
        }
        if (in_class && c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
            size_t close = p.find(":]", i + 2);
            size_t j = close == std::string_view::npos ? i + 1 : close + 2;
            out.append(p.substr(i, j - i));
            i = j;
            continue;
        }
        if (in_class && c == ']') in_class = false;
        out.push_back(c);
        ++i;
    }
    return out;
}

// Whether a match in the whole text can only come from a match in one line:
// true unless the pattern looks at the end or start of the whole text
// ($, \z, \A) or switches multi-line mode itself.
bool whole_text_scan_is_exact(std::string_view p) {
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '\\') {
            if (i + 1 < p.size() && (p[i + 1] == 'z' || p[i + 1] == 'A')) return false;
            ++i;
        } else if (c == '$') {
            return false;
        } else if (c == '(' && i + 1 < p.size() && p[i + 1] == '?') {
            for (size_t j = i + 2; j < p.size() && p[j] != ')' && p[j] != ':'; ++j)
                if (p[j] == 'm') return false;
        }
    }
    return true;
}

struct PathComponents {
    std::vector<std::string_view> parts;
};

PathComponents components(std::string_view p) {
    PathComponents c;
    size_t i = 0;
    if (!p.empty() && p[0] == '/') {
        c.parts.push_back("/");
        i = 1;
    }
    bool first = true;
    while (i <= p.size()) {
        size_t slash = p.find('/', i);
        if (slash == std::string_view::npos) slash = p.size();
        std::string_view part = p.substr(i, slash - i);
        if (!part.empty() && (part != "." || (first && c.parts.empty()))) c.parts.push_back(part);
        if (!part.empty()) first = false;
        i = slash + 1;
    }
    return c;
}

bool starts_with_components(std::string_view path, const PathComponents& prefix) {
    PathComponents c = components(path);
    if (c.parts.size() < prefix.parts.size()) return false;
    for (size_t i = 0; i < prefix.parts.size(); ++i)
        if (c.parts[i] != prefix.parts[i]) return false;
    return true;
}

bool skipped_binary_extension(const std::string& e) {
    static const std::unordered_set<std::string> kSkipped = {"pdf", "png", "jpg", "gif", "bmp",
                                                             "ico", "epub", "jpeg", "webp"};
    return kSkipped.count(e) != 0;
}

struct Searcher {
    const RE2& line_re;
    const RE2* scan_re;         // whole-text finder of candidate lines, or null
    std::string_view literal;   // set for a case-sensitive literal without line breaks

    // Every match of one line, left to right; false once the file is full.
    bool search_line(std::string_view line, uint64_t number, std::vector<SearchMatch>& out) const {
        size_t start = 0;
        std::optional<size_t> last_end;
        while (start <= line.size()) {
            re2::StringPiece m;
            if (!line_re.Match(line, start, line.size(), RE2::UNANCHORED, &m, 1)) break;
            size_t ms = static_cast<size_t>(m.data() - line.data());
            size_t me = ms + m.size();
            if (ms == me && last_end && me == *last_end) {
                if (start >= line.size()) break;
                ++start;
                while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) ++start;
                continue;
            }
            out.push_back({number, std::string(line), ms, me});
            if (out.size() >= kMaxMatchesPerFile) return false;
            start = me;
            last_end = me;
        }
        return true;
    }

    // The next place at or after `pos` where a line may match, or npos.
    size_t next_candidate(std::string_view text, size_t pos) const {
        if (!literal.empty()) {
            const void* hit = ::memmem(text.data() + pos, text.size() - pos, literal.data(), literal.size());
            return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
        }
        re2::StringPiece m;
        if (!scan_re->Match(text, pos, text.size(), RE2::UNANCHORED, &m, 1)) return std::string_view::npos;
        return static_cast<size_t>(m.data() - text.data());
    }

    void search_text(std::string_view text, std::vector<SearchMatch>& out) const {
        bool validated = false;
        if (!scan_re && literal.empty()) {
            if (!is_valid_utf8(text)) return;
            validated = true;
        }
        uint64_t line_number = 1;
        size_t counted_to = 0;  // line_number is the number of the line starting here
        size_t pos = 0;
        while (pos < text.size()) {
            size_t line_start = pos;
            if (scan_re || !literal.empty()) {
                size_t hit = next_candidate(text, pos);
                if (hit == std::string_view::npos) return;
                const void* nl = ::memrchr(text.data() + pos, '\n', hit - pos);
                line_start = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) + 1 : pos;
                if (!validated) {
                    if (!is_valid_utf8(text)) return;
                    validated = true;
                }
            }
            const void* nl = ::memchr(text.data() + line_start, '\n', text.size() - line_start);
            size_t line_end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
            for (const char* p = text.data() + counted_to;;) {
                const void* q = ::memchr(p, '\n', static_cast<size_t>(text.data() + line_start - p));
                if (!q) break;
                ++line_number;
                p = static_cast<const char*>(q) + 1;
            }
            counted_to = line_start;
            std::string_view line = text.substr(line_start, line_end - line_start);
            if (nl && !line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!search_line(line, line_number, out)) return;
            pos = line_end + 1;
        }
    }
};

}  // namespace

Result<std::vector<SearchResult>> search_files(const std::string& path, const std::string& query,
                                               const SearchOptions& options) {
    if (!is_existing_folder(path)) return fail("Directory does not exist");
    std::vector<SearchResult> results;
    if (query.empty()) return results;

    auto extension_set = allowed_extension_set(options.extension_filter);
    std::optional<PathComponents> folder_limit;
    if (!options.folder_filter.empty()) folder_limit = components(options.folder_filter);

    std::string pattern;
    if (options.regex) {
        std::string error;
        auto rewritten = unicode_classes(query, error);
        if (!rewritten) return fail("Invalid regex: " + error);
        pattern = std::move(*rewritten);
    } else {
        pattern = RE2::QuoteMeta(query);
    }
    if (!options.case_sensitive) pattern = "(?i)" + pattern;

    RE2::Options opts;
    opts.set_log_errors(false);
    opts.set_max_mem(kRegexMemory);
    RE2 line_re(pattern, opts);
    if (!line_re.ok()) return fail((options.regex ? "Invalid regex: " : "Regex error: ") + line_re.error());

    // Finding candidate lines in the whole text is much faster than trying
    // every line; each candidate is then matched as a line on its own.
    std::optional<RE2> scan_re;
    std::string_view literal;
    bool has_line_break = query.find_first_of("\r\n") != std::string::npos;
    if (!options.regex && options.case_sensitive && !has_line_break) {
        literal = query;
    } else if (whole_text_scan_is_exact(pattern)) {
        RE2::Options scan_opts = opts;
        scan_opts.set_never_nl(true);
        scan_re.emplace("(?m)" + pattern, scan_opts);
        if (!scan_re->ok()) scan_re.reset();
    }
    Searcher searcher{line_re, scan_re ? &*scan_re : nullptr, literal};

    ExtensionCache extensions;
    std::string content;
    walk_visible(path, [&](const WalkEntry& e) {
        if (!e.is_regular_file()) return true;
        if (folder_limit && !starts_with_components(e.path, *folder_limit)) return true;
        const std::string& ext = extensions.lower_extension(e.name);
        if (is_excluded_extension(ext) || skipped_binary_extension(ext)) return true;
        if (!extension_set.empty() && extension_set.count(ext) == 0) return true;
        bool name_matched = RE2::PartialMatch(e.name, line_re);
        std::vector<SearchMatch> matches;
        if (ext != "svg" && read_whole_file(e.path, content) == 0) searcher.search_text(content, matches);
        if (name_matched || !matches.empty())
            results.push_back({e.path, std::string(e.name), std::move(matches)});
        return results.size() < kMaxResults;
    });
    return results;
}

}  // namespace zunta::commands::filesystem
