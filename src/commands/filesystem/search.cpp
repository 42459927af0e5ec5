// Text search across a folder: file names and the lines of text files.
//
// Matching follows these rules so that results do not depend on the engine:
// \d, \w, \s, \b and \B are Unicode (rewritten before compiling, so \b and \w
// agree on what a word character is), \C is refused and so are look-around,
// back-references and the engine's other backtracking-only constructs,
// matches are leftmost-first, and an empty match right where the previous
// match ended is skipped by moving one character on. The engine backtracks,
// so every match runs under a step limit; a pattern that reaches it ends the
// search with an error instead of holding up the window.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <memory>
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
// Longest pattern compiled: a literal can only fail by exceeding it.
constexpr size_t kMaxPatternBytes = 1 << 20;
// Backtracking steps one match may take before the search gives up.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kHeapLimitKiB = 64 << 10;

constexpr std::string_view kDigitItems = "\\p{Nd}";
constexpr std::string_view kWordItems =
    "\\p{L}\\p{Nl}\\p{M}\\p{Nd}\\p{Pc}\\x{200C}\\x{200D}\\x{24B6}-\\x{24E9}\\x{1F130}-\\x{1F149}"
    "\\x{1F150}-\\x{1F169}\\x{1F170}-\\x{1F189}";
constexpr std::string_view kSpaceItems =
    "\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}";

std::string word_boundary(bool negated) {
    std::string w = "[" + std::string(kWordItems) + "]";
    // After a word character and before none, or before one and after none.
    if (!negated) return "(?:(?<=" + w + ")(?!" + w + ")|(?<!" + w + ")(?=" + w + "))";
    return "(?:(?<=" + w + ")(?=" + w + ")|(?<!" + w + ")(?!" + w + "))";
}

// The constructs a linear-time engine would refuse, named for the error.
std::optional<std::string_view> unsupported_group(std::string_view p, size_t i) {
    // p[i] == '(' outside a class.
    std::string_view rest = p.substr(i + 1);
    auto starts = [&](std::string_view s) { return rest.substr(0, s.size()) == s; };
    if (starts("?=") || starts("?!") || starts("?<=") || starts("?<!")) return "look-around is not supported";
    if (starts("*")) return "backtracking control verbs are not supported";
    if (starts("?P=") || starts("?P>") || starts("?&") || starts("?R") || starts("?(") || starts("?C") ||
        starts("?>") || starts("?|"))
        return "back-references, recursion, conditions and atomic groups are not supported";
    if (rest.size() >= 2 && rest[0] == '?' &&
        (std::isdigit(static_cast<unsigned char>(rest[1])) || ((rest[1] == '+' || rest[1] == '-') && rest.size() >= 3 &&
                                                               std::isdigit(static_cast<unsigned char>(rest[2])))))
        return "recursion is not supported";
    return std::nullopt;
}

// Whether a '}' after `out` closes a counted repetition such as {2} or {1,3}.
bool closes_repetition(std::string_view out) {
    size_t open = out.rfind('{');
    if (open == std::string_view::npos) return false;
    std::string_view inside = out.substr(open + 1);
    bool digit = false, comma = false;
    for (char c : inside) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else if (c == ',' && !comma && digit) {
            comma = true;
        } else {
            return false;
        }
    }
    return digit;
}

// Rewrites the Perl classes and word boundaries to their Unicode meaning, and
// refuses what the search does not support, with a description for the error.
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
                case 'b':
                case 'B':
                    // Inside a class \b is a backspace, as in every engine.
                    if (in_class)
                        out.append(p.substr(i, 2));
                    else
                        out.append(word_boundary(e == 'B'));
                    break;
                case 'C':
                    error = "invalid escape sequence: \\C";
                    return std::nullopt;
                case 'g':
                case 'k':
                case 'K':
                case 'G':
                    error = std::string("invalid escape sequence: \\") + e + " (not supported)";
                    return std::nullopt;
                case 'p':
                case 'P':
                case 'x': {
                    // Copy \p{..}, \x{..} whole so their insides are not rewritten.
                    size_t j = i + 2;
                    if (j < p.size() && p[j] == '{') {
                        size_t close = p.find('}', j);
                        j = close == std::string_view::npos ? p.size() : close + 1;
                    } else if (e != 'x' && j < p.size()) {
                        ++j;  // \pL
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
                default:
                    if (!in_class && e >= '1' && e <= '9') {
                        error = "back-references are not supported";
                        return std::nullopt;
                    }
                    out.append(p.substr(i, 2));
                    break;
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
        if (in_class) {
            if (c == ']') in_class = false;
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '(') {
            if (auto why = unsupported_group(p, i)) {
                error = std::string(*why);
                return std::nullopt;
            }
        } else if (c == '*' || c == '+' || c == '?' || (c == '}' && closes_repetition(out))) {
            out.push_back(c);
            ++i;
            if (i < p.size() && p[i] == '+') {
                error = "possessive quantifiers are not supported";
                return std::nullopt;
            }
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

// One compiled pattern with what matching it needs; JIT-compiled where the
// machine allows, the interpreter otherwise.
class Pattern {
public:
    static std::optional<Pattern> compile(const std::string& text, uint32_t options, std::string& error) {
        Pattern pattern;
        pattern.compile_context_.reset(pcre2_compile_context_create(nullptr));
        pcre2_set_max_pattern_length(pattern.compile_context_.get(), kMaxPatternBytes);
        int code = 0;
        PCRE2_SIZE offset = 0;
        // A literal takes few options; in UTF mode it still folds case by Unicode rules.
        uint32_t all = options | PCRE2_UTF;
        if (!(options & PCRE2_LITERAL)) all |= PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C | PCRE2_DOLLAR_ENDONLY;
        pattern.code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), all, &code, &offset,
                                          pattern.compile_context_.get()));
        if (!pattern.code_) {
            error = message(code);
            if (offset < text.size()) error += " at offset " + std::to_string(offset);
            return std::nullopt;
        }
        pattern.jit_ = pcre2_jit_compile(pattern.code_.get(), PCRE2_JIT_COMPLETE) == 0;
        pattern.match_data_.reset(pcre2_match_data_create_from_pattern(pattern.code_.get(), nullptr));
        pattern.match_context_.reset(pcre2_match_context_create(nullptr));
        pcre2_set_match_limit(pattern.match_context_.get(), kMatchLimit);
        pcre2_set_heap_limit(pattern.match_context_.get(), kHeapLimitKiB);
        if (pattern.jit_) {
            pattern.jit_stack_.reset(pcre2_jit_stack_create(32 << 10, 1 << 20, nullptr));
            pcre2_jit_stack_assign(pattern.match_context_.get(), nullptr, pattern.jit_stack_.get());
        }
        return pattern;
    }

    enum class Found { yes, no, too_complex };

    // The leftmost match at or after `start` in `subject` (valid UTF-8); the
    // text before `start` is still seen by \b and the like.
    Found find(std::string_view subject, size_t start, size_t& match_start, size_t& match_end) const {
        auto fn = jit_ ? pcre2_jit_match : pcre2_match;
        int rc = fn(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                    PCRE2_NO_UTF_CHECK, match_data_.get(), match_context_.get());
        if (rc == PCRE2_ERROR_NOMATCH) return Found::no;
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT ||
            rc == PCRE2_ERROR_DEPTHLIMIT)
            return Found::too_complex;
        if (rc < 0) return Found::no;
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match_data_.get());
        match_start = ov[0];
        match_end = ov[1];
        return Found::yes;
    }

    // Whether the name (which may not be UTF-8) holds a match; false when it is not UTF-8.
    Found find_in_name(std::string_view name) const {
        size_t s = 0, e = 0;
        if (!is_valid_utf8(name)) return Found::no;
        return find(name, 0, s, e);
    }

private:
    static std::string message(int code) {
        PCRE2_UCHAR buffer[256];
        int n = pcre2_get_error_message(code, buffer, sizeof buffer);
        return n < 0 ? "unknown error " + std::to_string(code) : std::string(reinterpret_cast<char*>(buffer), n);
    }

    template <auto Free>
    struct Deleter {
        template <typename T>
        void operator()(T* p) const { Free(p); }
    };
    std::unique_ptr<pcre2_compile_context, Deleter<pcre2_compile_context_free>> compile_context_;
    std::unique_ptr<pcre2_code, Deleter<pcre2_code_free>> code_;
    std::unique_ptr<pcre2_match_data, Deleter<pcre2_match_data_free>> match_data_;
    std::unique_ptr<pcre2_match_context, Deleter<pcre2_match_context_free>> match_context_;
    std::unique_ptr<pcre2_jit_stack, Deleter<pcre2_jit_stack_free>> jit_stack_;
    bool jit_ = false;
};

const char* const kTooComplex = "the pattern needs too many steps on this text; make it more specific";

// Whether a match in the whole text can only come from a match in one line:
// true unless the pattern looks at the end or start of the whole text
// ($, \z, \A) or switches multi-line mode itself.
bool whole_text_scan_is_exact(std::string_view p) {
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '\\') {
            if (i + 1 < p.size() && (p[i + 1] == 'z' || p[i + 1] == 'Z' || p[i + 1] == 'A')) return false;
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
    const Pattern& line_re;
    const Pattern* scan_re;     // whole-text finder of candidate lines, or null
    std::string_view literal;   // set for a case-sensitive literal without line breaks
    mutable bool too_complex = false;

    // Every match of one line, left to right; false once the file is full or the pattern gave up.
    bool search_line(std::string_view line, uint64_t number, std::vector<SearchMatch>& out) const {
        size_t start = 0;
        std::optional<size_t> last_end;
        while (start <= line.size()) {
            size_t ms = 0, me = 0;
            auto found = line_re.find(line, start, ms, me);
            if (found == Pattern::Found::too_complex) {
                too_complex = true;
                return false;
            }
            if (found == Pattern::Found::no) break;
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
        size_t ms = 0, me = 0;
        auto found = scan_re->find(text, pos, ms, me);
        if (found == Pattern::Found::too_complex) {
            // The lines on their own may still be searchable; try each from here.
            return pos;
        }
        return found == Pattern::Found::yes ? ms : std::string_view::npos;
    }

    void search_text(std::string_view text, std::vector<SearchMatch>& out) const {
        // The engine reads the text as UTF-8 without checking it again, so the
        // text is checked before its first use: at once, or at the first hit
        // of a plain literal, which is found without the engine.
        bool validated = false;
        if (literal.empty()) {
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
            }
            if (!validated) {
                if (!is_valid_utf8(text)) return;
                validated = true;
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
    uint32_t flags = options.case_sensitive ? 0 : PCRE2_CASELESS;
    if (options.regex) {
        std::string error;
        auto rewritten = unicode_classes(query, error);
        if (!rewritten) return fail("Invalid regex: " + error);
        pattern = std::move(*rewritten);
    } else {
        pattern = query;
        flags |= PCRE2_LITERAL;
    }

    std::string error;
    auto line_re = Pattern::compile(pattern, flags, error);
    if (!line_re) return fail((options.regex ? "Invalid regex: " : "Regex error: ") + error);
    const std::string prefix = options.regex ? "Invalid regex: " : "Regex error: ";

    // Finding candidate lines in the whole text is much faster than trying
    // every line; each candidate is then matched as a line on its own.
    std::optional<Pattern> scan_re;
    std::string_view literal;
    bool has_line_break = query.find_first_of("\r\n") != std::string::npos;
    if (!options.regex && options.case_sensitive && !has_line_break) {
        literal = query;
    } else if (!options.regex || whole_text_scan_is_exact(pattern)) {
        std::string ignored;
        scan_re = Pattern::compile(pattern, flags | (options.regex ? PCRE2_MULTILINE : 0), ignored);
    }
    Searcher searcher{*line_re, scan_re ? &*scan_re : nullptr, literal};

    ExtensionCache extensions;
    std::string content;
    walk_visible(path, [&](const WalkEntry& e) {
        if (!e.is_regular_file()) return true;
        if (folder_limit && !starts_with_components(e.path, *folder_limit)) return true;
        const std::string& ext = extensions.lower_extension(e.name);
        if (is_excluded_extension(ext) || skipped_binary_extension(ext)) return true;
        if (!extension_set.empty() && extension_set.count(ext) == 0) return true;
        auto name_found = line_re->find_in_name(e.name);
        if (name_found == Pattern::Found::too_complex) searcher.too_complex = true;
        std::vector<SearchMatch> matches;
        if (!searcher.too_complex && ext != "svg" && read_whole_file(e.path, content) == 0)
            searcher.search_text(content, matches);
        if (searcher.too_complex) return false;
        if (name_found == Pattern::Found::yes || !matches.empty())
            results.push_back({e.path, std::string(e.name), std::move(matches)});
        return results.size() < kMaxResults;
    });
    if (searcher.too_complex) return fail(prefix + kTooComplex);
    return results;
}

}  // namespace zunta::commands::filesystem
