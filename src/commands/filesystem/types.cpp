#include "commands/filesystem/types.hpp"

#include "commands/filesystem/file_io.hpp"

#include <charconv>
#include <cstring>

namespace zunta::commands::filesystem {

namespace {

// Bytes that a JSON string must escape: '"', '\\' and the controls.
inline bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Length of the prefix of [p, end) that needs no escape, eight bytes at a time.
size_t plain_run(const char* p, const char* end) {
    const char* start = p;
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    auto has_zero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // Bytes below 0x20 (ASCII only: bytes >= 0x80 never need escaping),
        // quotes and backslashes.
        uint64_t low = (w - ones * 0x20) & ~w & highs;
        if (low | has_zero(w ^ (ones * '"')) | has_zero(w ^ (ones * '\\'))) break;
        p += 8;
    }
    while (p < end && !needs_escape(static_cast<unsigned char>(*p))) ++p;
    return static_cast<size_t>(p - start);
}

size_t escaped_size(std::string_view s) {
    size_t n = s.size() + 2;
    const char* p = s.data();
    const char* end = p + s.size();
    p += plain_run(p, end);
    for (; p < end; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (!needs_escape(c)) continue;
        switch (c) {
            case '"': case '\\': case '\b': case '\f': case '\n': case '\r': case '\t': n += 1; break;
            default: n += 5; break;
        }
    }
    return n;
}

void append_number(std::string& out, uint64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

constexpr std::string_view kName = "{\"name\":";
constexpr std::string_view kPath = ",\"path\":";
constexpr std::string_view kIsDir = ",\"isDirectory\":";
constexpr std::string_view kIsArchive = ",\"isArchive\":";
constexpr std::string_view kIsHidden = ",\"isHidden\":";
constexpr std::string_view kChildren = ",\"children\":";
constexpr std::string_view kExtension = ",\"extension\":";

inline std::string_view bool_text(bool b) { return b ? "true" : "false"; }

size_t node_size(const FileNode& n) {
    size_t size = kName.size() + escaped_size(n.name) + kPath.size() + escaped_size(n.path) + kIsDir.size() +
                  bool_text(n.is_directory).size() + kIsArchive.size() + bool_text(n.is_archive).size() +
                  kIsHidden.size() + bool_text(n.is_hidden).size() + kChildren.size() + kExtension.size() + 1;
    if (n.children) {
        size += 2 + (n.children->empty() ? 0 : n.children->size() - 1);
        for (const auto& c : *n.children) size += node_size(c);
    } else {
        size += 4;
    }
    size += n.extension ? escaped_size(*n.extension) : 4;
    return size;
}

void append_node(std::string& out, const FileNode& n) {
    out.append(kName);
    append_json_string(out, n.name);
    out.append(kPath);
    append_json_string(out, n.path);
    out.append(kIsDir);
    out.append(bool_text(n.is_directory));
    out.append(kIsArchive);
    out.append(bool_text(n.is_archive));
    out.append(kIsHidden);
    out.append(bool_text(n.is_hidden));
    out.append(kChildren);
    if (n.children) {
        out.push_back('[');
        bool first = true;
        for (const auto& c : *n.children) {
            if (!first) out.push_back(',');
            first = false;
            append_node(out, c);
        }
        out.push_back(']');
    } else {
        out.append("null");
    }
    out.append(kExtension);
    if (n.extension)
        append_json_string(out, *n.extension);
    else
        out.append("null");
    out.push_back('}');
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        // Copy the longest run that needs no escape in one go.
        const char* run = p;
        p += plain_run(p, end);
        out.append(run, static_cast<size_t>(p - run));
        if (p == end) break;
        unsigned char c = static_cast<unsigned char>(*p++);
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default: {
                char buf[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(buf, 6);
            }
        }
    }
    out.push_back('"');
}

std::string json_string_text(std::string_view s) {
    std::string out;
    reserve_large(out, escaped_size(s));
    append_json_string(out, s);
    return out;
}

std::string to_json_text(const FileNode& node) {
    std::string out;
    reserve_large(out, node_size(node));
    append_node(out, node);
    return out;
}

std::string to_json_text(const std::vector<SearchResult>& results) {
    size_t size = 2;
    for (const auto& r : results) {
        size += 64 + escaped_size(r.file_path) + escaped_size(r.file_name);
        for (const auto& m : r.matches) size += 96 + escaped_size(m.line_content);
    }
    std::string out;
    reserve_large(out, size);
    out.push_back('[');
    bool first_result = true;
    for (const auto& r : results) {
        if (!first_result) out.push_back(',');
        first_result = false;
        out.append("{\"filePath\":");
        append_json_string(out, r.file_path);
        out.append(",\"fileName\":");
        append_json_string(out, r.file_name);
        out.append(",\"matches\":[");
        bool first = true;
        for (const auto& m : r.matches) {
            if (!first) out.push_back(',');
            first = false;
            out.append("{\"lineNumber\":");
            append_number(out, m.line_number);
            out.append(",\"lineContent\":");
            append_json_string(out, m.line_content);
            out.append(",\"matchStart\":");
            append_number(out, m.match_start);
            out.append(",\"matchEnd\":");
            append_number(out, m.match_end);
            out.push_back('}');
        }
        out.append("]}");
    }
    out.push_back(']');
    return out;
}

std::string to_json_text(const FolderScanResult& r) {
    std::string out = "{\"extensions\":[";
    bool first = true;
    for (const auto& e : r.extensions) {
        if (!first) out.push_back(',');
        first = false;
        out.append("{\"extension\":");
        append_json_string(out, e.extension);
        out.append(",\"count\":");
        append_number(out, e.count);
        out.push_back('}');
    }
    out.append("]}");
    return out;
}

Json to_json(const FileNode& node) {
    Json j = Json::object();
    j["name"] = node.name;
    j["path"] = node.path;
    j["isDirectory"] = node.is_directory;
    j["isArchive"] = node.is_archive;
    j["isHidden"] = node.is_hidden;
    if (node.children) {
        Json children = Json::array();
        for (const auto& c : *node.children) children.push_back(to_json(c));
        j["children"] = std::move(children);
    } else {
        j["children"] = nullptr;
    }
    j["extension"] = node.extension ? Json(*node.extension) : Json(nullptr);
    return j;
}

Json to_json(const SearchMatch& m) {
    Json j = Json::object();
    j["lineNumber"] = m.line_number;
    j["lineContent"] = m.line_content;
    j["matchStart"] = m.match_start;
    j["matchEnd"] = m.match_end;
    return j;
}

Json to_json(const SearchResult& r) {
    Json j = Json::object();
    j["filePath"] = r.file_path;
    j["fileName"] = r.file_name;
    Json matches = Json::array();
    for (const auto& m : r.matches) matches.push_back(to_json(m));
    j["matches"] = std::move(matches);
    return j;
}

Json to_json(const std::vector<SearchResult>& results) {
    Json j = Json::array();
    for (const auto& r : results) j.push_back(to_json(r));
    return j;
}

Json to_json(const ExtensionInfo& e) {
    Json j = Json::object();
    j["extension"] = e.extension;
    j["count"] = e.count;
    return j;
}

Json to_json(const FolderScanResult& r) {
    Json j = Json::object();
    Json list = Json::array();
    for (const auto& e : r.extensions) list.push_back(to_json(e));
    j["extensions"] = std::move(list);
    return j;
}

}  // namespace zunta::commands::filesystem
