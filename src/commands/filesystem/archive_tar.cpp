// tar.gz and tar.bz2 extraction: libarchive reads the stream, our Unpacker
// writes the entries. Names with a ".." component are skipped, a leading "/"
// is dropped, links are made only when they stay inside.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/filesystem/archive_internal.hpp"
#include "zunta/shell/os_error.hpp"

namespace zunta::commands::filesystem::archive {

namespace {

// Names in pax headers are UTF-8 and the reader converts them to the
// thread's locale; a UTF-8 locale keeps them as they are.
class Utf8Locale {
public:
    // If newlocale fails, loc_ stays 0 and the thread keeps the locale it had, so the destructor
    // has nothing to undo. uselocale changes the calling thread alone, and its return value is
    // kept to switch back later.
    Utf8Locale() {
        loc_ = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (loc_) old_ = uselocale(loc_);
    }
    ~Utf8Locale() {
        if (loc_) {
            // The thread has to leave loc_ before it is freed, since freeing a locale that is
            // still in use is undefined.
            uselocale(old_);
            freelocale(loc_);
        }
    }

private:
    locale_t loc_ = static_cast<locale_t>(0);
    locale_t old_ = static_cast<locale_t>(0);
};

std::string error_of(struct archive* a) {
    const char* e = archive_error_string(a);
    return e ? e : "unknown error";
}

// Copies the data of one entry. Blocks carry their own offsets because holes are not delivered.
// While each block starts where the last one ended, plain appends are enough; the first gap
// switches the rest of the entry to writes by offset. With 4096-byte blocks at 0 and 8192,
// expected is 4096 when offset 8192 arrives, so sparse is set.
Status write_data(struct archive* a, Unpacker& u, la_int64_t size) {
    const void* block;
    size_t len;
    la_int64_t offset;
    la_int64_t expected = 0;
    bool sparse = false;
    for (;;) {
        int r = archive_read_data_block(a, &block, &len, &offset);
        if (r == ARCHIVE_EOF) break;
        // A result of ARCHIVE_WARN still comes with data, so only the codes below it end the
        // extraction.
        if (r < ARCHIVE_WARN) return fail(error_of(a));
        if (offset != expected) sparse = true;
        Status w = sparse ? u.write_file_at(static_cast<const uint8_t*>(block), len, offset)
                          : u.write_file(static_cast<const uint8_t*>(block), len);
        if (!w) return w;
        expected = offset + static_cast<la_int64_t>(len);
    }
    // A sparse file may end in a hole.
    return u.close_file(sparse || expected != size ? size : -1);
}

// Each entry is written before the next header is asked for, as the stream is read only once. An
// entry passed over with `continue` needs no draining: archive_read_next_header skips data left
// unread.
Status unpack(struct archive* a, Unpacker& u, TarCompression compression) {
    struct archive_entry* entry;
    bool first = true;
    for (;;) {
        int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) return fail(error_of(a));
        // Runs on the first header, before the Unpacker is given any entry, so a file of the wrong
        // compression writes nothing.
        if (first) {
            // With no matching filter the reader would take the file as plain tar.
            int want = compression == TarCompression::Gzip ? ARCHIVE_FILTER_GZIP : ARCHIVE_FILTER_BZIP2;
            if (archive_filter_code(a, 0) != want)
                return fail(compression == TarCompression::Gzip ? "invalid gzip header" : "invalid bzip2 header");
            first = false;
        }
        const char* raw = archive_entry_pathname(entry);
        if (!raw) return fail("entry without a usable name");
        bool ok;
        auto name = split_name(raw, false, ok);
        if (!ok || name.empty()) continue;  // ".." somewhere, or the folder itself

        // Tested before the file type, as a hard link entry can also report itself as a regular
        // file. An absolute target is passed over, unlike an entry name, whose leading "/" is
        // merely dropped.
        if (const char* hard = archive_entry_hardlink(entry)) {
            bool target_ok;
            auto target = split_name(hard, false, target_ok);
            if (!target_ok || hard[0] == '/' || target.empty()) continue;
            auto made = u.hardlink(name, target);
            // Only an error ends the extraction; a link that was refused comes back as a false
            // value and the loop goes on.
            if (!made) return fail(made.error());
            continue;
        }
        const mode_t mode = archive_entry_perm(entry);
        switch (archive_entry_filetype(entry)) {
            case AE_IFDIR:
                if (auto s = u.directory(name, mode); !s) return s;
                break;
            case AE_IFREG: {
                if (auto s = u.open_file(name, mode); !s) return s;
                if (auto s = write_data(a, u, archive_entry_size(entry)); !s) {
                    (void)u.close_file();
                    return s;
                }
                break;
            }
            case AE_IFLNK: {
                const char* target = archive_entry_symlink(entry);
                if (!target) continue;
                auto made = u.symlink(name, target);
                if (!made) return fail(made.error());
                break;
            }
            default:
                break;  // FIFOs, devices and sockets are never made
        }
    }
    // `first` is still true only when there were no entries, so the check in the loop never ran.
    // An empty archive must be wrapped in the requested compression too.
    if (first && compression == TarCompression::Gzip && archive_filter_code(a, 0) != ARCHIVE_FILTER_GZIP)
        return fail("invalid gzip header");
    if (first && compression == TarCompression::Bzip2 && archive_filter_code(a, 0) != ARCHIVE_FILTER_BZIP2)
        return fail("invalid bzip2 header");
    return u.finish();
}

}  // namespace

Status extract_tar(const std::string& archive, const std::string& dest, TarCompression compression,
                   const ExtractionLimits& limits) {
    const std::string kind = compression == TarCompression::Gzip ? "tar.gz" : "tar.bz2";
    int fd = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("Cannot open " + kind + ": " + os_error_text(errno));
    Utf8Locale utf8;
    struct archive* a = archive_read_new();
    if (compression == TarCompression::Gzip) archive_read_support_filter_gzip(a);
    else archive_read_support_filter_bzip2(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    // Lets input without any entries end in ARCHIVE_EOF instead of an unrecognised format, which
    // leads to the checks after the loop in unpack.
    archive_read_support_format_empty(a);
    Status result = ok_status();
    if (archive_read_open_fd(a, fd, 256 * 1024) != ARCHIVE_OK) {
        result = fail("Failed to extract " + kind + ": " + error_of(a));
    } else {
        Unpacker u(dest, limits);
        // A limit is told from other failures by exceeded(), not by the error text, so u has to be
        // alive here.
        if (auto r = unpack(a, u, compression); !r)
            result = fail(u.exceeded() ? std::string(kArchiveTooLarge) : "Failed to extract " + kind + ": " + r.error());
    }
    archive_read_free(a);
    // archive_read_open_fd leaves the descriptor to its caller, so it is closed here, once the
    // reader that uses it is gone.
    close(fd);
    return result;
}

}  // namespace zunta::commands::filesystem::archive
