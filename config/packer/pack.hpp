#pragma once
// Build-time packing of the built page into the asset blob.
#include <filesystem>
#include <string>
#include <vector>

namespace zunta::config::packer {

struct PackedFile {
    std::string key;         // "/" + relative path with forward slashes
    std::string compressed;  // one complete Brotli stream
};

struct Packed {
    std::vector<PackedFile> files;    // sorted by key
    std::vector<std::string> hashes;  // "'sha256-<base64>'" per .js/.mjs file, in key order
};

// Reads every regular file below `root` (symbolic links followed).
Packed pack_directory(const std::filesystem::path& root, int quality = 11);

// "'sha256-" + Base64(SHA-256(bytes)) + "'".
std::string script_hash(const std::string& bytes);

// The blob in the layout of asset_index.hpp.
std::string build_blob(const Packed& packed);

}  // namespace zunta::config::packer
