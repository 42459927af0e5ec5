#pragma once
// Records of the folder commands, written as JSON with members in
// declaration order and optional members as null.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zunta/shell/json.hpp"

namespace zunta::commands::filesystem {

struct FileNode {
    std::string name;
    std::string path;
    bool is_directory = false;
    bool is_archive = false;
    bool is_hidden = false;
    std::optional<std::vector<FileNode>> children;  // null for files and unopened archives
    std::optional<std::string> extension;
};

struct SearchOptions {
    bool case_sensitive = false;
    bool regex = false;
    std::vector<std::string> extension_filter;
    std::string folder_filter;
};

struct SearchMatch {
    uint64_t line_number = 0;  // 1-based
    std::string line_content;
    uint64_t match_start = 0;  // byte offsets within the line
    uint64_t match_end = 0;
};

struct SearchResult {
    std::string file_path;
    std::string file_name;
    std::vector<SearchMatch> matches;
};

struct ExtensionInfo {
    std::string extension;
    uint32_t count = 0;
};

struct FolderScanResult {
    std::vector<ExtensionInfo> extensions;
};

Json to_json(const FileNode& node);
Json to_json(const SearchMatch& m);
Json to_json(const SearchResult& r);
Json to_json(const std::vector<SearchResult>& results);
Json to_json(const ExtensionInfo& e);
Json to_json(const FolderScanResult& r);

// The same JSON written straight to text, byte for byte what dump() gives,
// without building a document first: large trees and result lists need a
// fraction of the memory and time.
std::string to_json_text(const FileNode& node);
std::string to_json_text(const std::vector<SearchResult>& results);
std::string to_json_text(const FolderScanResult& r);
// A JSON string literal for `s`, as dump() would write it for valid UTF-8
// (invalid bytes become U+FFFD).
std::string json_string_text(std::string_view s);

}  // namespace zunta::commands::filesystem
