/*
 * Turns the folder tree, search and scan records into JSON in two ways: to_json builds a Json
 * document, while to_json_text appends the finished text straight to a string. For a tree,
 * node_size first walks the nodes to add up the length and append_node then walks them again to
 * write, so those two must change together. Both ways spell out the member names separately and in
 * the same order, and a member added to one has to be added to the other for the outputs to stay
 * equal.
 */
#include "commands/filesystem/types.hpp"

#include "commands/filesystem/file_io.hpp"
#include "common/json_string.hpp"

#include <charconv>
#include <cstring>

namespace zunta::commands::filesystem {

namespace {

// The largest uint64_t has 20 digits, so the 24-byte buffer cannot be too small and ec needs no
// check. to_chars writes no terminating zero, which is why the end pointer bounds the append.
void append_number(std::string& out, uint64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// Each piece carries the punctuation in front of its value: the opening brace sits in kName, the
// commas in the rest. kName therefore has to come first, and the closing brace is counted and
// written apart.
constexpr std::string_view kName = "{\"name\":";
constexpr std::string_view kPath = ",\"path\":";
constexpr std::string_view kIsDir = ",\"isDirectory\":";
constexpr std::string_view kIsArchive = ",\"isArchive\":";
constexpr std::string_view kIsHidden = ",\"isHidden\":";
constexpr std::string_view kChildren = ",\"children\":";
constexpr std::string_view kExtension = ",\"extension\":";

inline std::string_view bool_text(bool b) { return b ? "true" : "false"; }

// Mirrors append_node piece by piece, children included. The 1 that ends the first sum is the
// closing brace.
size_t node_size(const FileNode& n) {
    size_t size = kName.size() + json_string_size(n.name) + kPath.size() + json_string_size(n.path) + kIsDir.size() +
                  bool_text(n.is_directory).size() + kIsArchive.size() + bool_text(n.is_archive).size() +
                  kIsHidden.size() + bool_text(n.is_hidden).size() + kChildren.size() + kExtension.size() + 1;
    if (n.children) {
        // Two brackets and a comma between neighbours: three children add 2 + 2 = 4, one child
        // adds 2. The empty case is split off because size() - 1 would wrap around at zero.
        size += 2 + (n.children->empty() ? 0 : n.children->size() - 1);
        for (const auto& c : *n.children) size += node_size(c);
    } else {
        size += 4;
    }
    size += n.extension ? json_string_size(*n.extension) : 4;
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
    // An unset list gives null and a set but empty one gives [], so the two stay distinct in the
    // output.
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

std::string json_string_text(std::string_view s) {
    std::string out;
    reserve_large(out, json_string_size(s));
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
        // An estimate, not an exact count. The fixed text of a result takes 39 of the 64 bytes,
        // its comma included; that of a match takes 57 of the 96, leaving 39 for the digits of
        // three numbers. Longer numbers only make the string grow further.
        size += 64 + json_string_size(r.file_path) + json_string_size(r.file_name);
        for (const auto& m : r.matches) size += 96 + json_string_size(m.line_content);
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
    // No size is worked out beforehand here; the string grows as entries are appended.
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
        // Starting from Json::array() makes an empty list come out as [], where a
        // default-constructed Json would be null.
        Json children = Json::array();
        for (const auto& c : *node.children) children.push_back(to_json(c));
        j["children"] = std::move(children);
    } else {
        j["children"] = nullptr;
    }
    // Both branches are wrapped in Json because a conditional between a std::string and nullptr
    // would take std::string as its type and could not yield a JSON null.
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
