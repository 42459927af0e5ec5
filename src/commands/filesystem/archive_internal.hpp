#pragma once
// Pieces of archive extraction shared by the zip and tar readers and open to
// the tests: folder naming, the entry writer that keeps every entry inside
// its extraction folder, and the Deflate64 decoder.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "commands/filesystem.hpp"
#include "zunta/shell/result.hpp"

namespace zunta::commands::filesystem::archive {

// What an extraction may take: it keeps at least `min_free_bytes` and
// `min_free_percent` of its filesystem free and writes at most `max_entries`
// entries. Past either it ends with kArchiveTooLarge.
struct ExtractionLimits {
    uint64_t min_free_bytes = uint64_t{1} << 30;
    unsigned min_free_percent = 5;
    uint64_t max_entries = 1'000'000;
};
inline constexpr const char* kArchiveTooLarge = "Archive is too large to extract";

// SipHash-1-3 with an all-zero 128-bit key.
uint64_t siphash13(std::string_view data);
// Lower-case hexadecimal without leading zeros of the hash of the path's
// bytes followed by 0xFF.
std::string extraction_folder_name(const std::string& archive_path);
// $TMPDIR/zunta-archives ("/tmp" when TMPDIR is unset or empty).
std::string archives_root();

std::string cp437_to_utf8(std::string_view s);

// Pulls compressed bytes; 0 means the input has ended.
using ReadFn = std::function<size_t(uint8_t* buf, size_t cap)>;
// Takes decoded bytes; false stops decoding with `error` already set by the sink.
using WriteFn = std::function<bool(const uint8_t* data, size_t n)>;

// Decodes one Deflate64 stream (64 KiB window, length code 285 with 16 extra
// bits, distance codes 30 and 31). Stops at the final block.
Status inflate64(const ReadFn& read, const WriteFn& write);

// Writes entries below one extraction folder. Names are lists of plain
// components (no "", ".", ".."); the writer refuses to create anything
// outside the folder and never writes through a pre-existing link.
class Unpacker {
public:
    explicit Unpacker(std::string root, ExtractionLimits limits = {});
    ~Unpacker();
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;

    using Components = std::vector<std::string>;

    Status directory(const Components& name, mode_t mode);
    // Opens a new file for the entry; write with write_file, end with close_file.
    Status open_file(const Components& name, mode_t mode);
    Status write_file(const uint8_t* data, size_t n);
    Status write_file_at(const uint8_t* data, size_t n, int64_t offset);
    Status close_file(int64_t size = -1);
    // A link that would lead outside the folder is not created (false).
    Result<bool> symlink(const Components& name, const std::string& target);
    Result<bool> hardlink(const Components& name, const Components& target);
    // Applies the folders' own modes, deepest first.
    Status finish();
    // Refuses at once what can be known to exceed the limits before writing.
    Status expect(uint64_t entries, uint64_t bytes);
    // Whether a limit ended the extraction.
    bool exceeded() const { return exceeded_; }

    const std::string& root() const { return root_; }

private:
    Result<std::string> prepare_parent(const Components& name);
    Status clear_path(const std::string& path);
    Result<size_t> real_depth(const std::string& dir);
    Status count_entry();
    Status charge(uint64_t bytes);
    Status too_large();

    std::string root_;
    std::unordered_set<std::string> real_dirs_;  // parents known to be plain folders
    std::vector<std::pair<std::string, mode_t>> dir_modes_;
    int fd_ = -1;
    std::string file_path_;
    ExtractionLimits limits_;
    uint64_t entries_ = 0;
    uint64_t budget_ = 0;  // bytes that may still be written before the filesystem is asked again
    bool exceeded_ = false;
};

// Splits an archive name into components. "." and empty pieces go; with
// `resolve_parents`, ".." removes the previous component and climbing above
// the top fails; otherwise any ".." fails. Sets `ok` false on failure.
Unpacker::Components split_name(std::string_view name, bool resolve_parents, bool& ok);

// Extracts into `dest`, which exists and is empty. Error texts are complete
// ("Cannot open zip: ...", "Invalid zip: ...", "Failed to extract zip: ...").
// Past a limit the text is kArchiveTooLarge alone.
Status extract_zip(const std::string& archive, const std::string& dest, const ExtractionLimits& limits = {});
enum class TarCompression { Gzip, Bzip2 };
Status extract_tar(const std::string& archive, const std::string& dest, TarCompression compression,
                   const ExtractionLimits& limits = {});

// extract_archive with other limits than the program's.
Result<FileNode> extract_archive(const std::string& archive_path, ArchiveExtractionState& state,
                                 const ExtractionLimits& limits);

// Removes a folder and everything in it without following links; folders
// that refuse removal get their owner bits back and are tried again.
void remove_tree(const std::string& path);

}  // namespace zunta::commands::filesystem::archive
