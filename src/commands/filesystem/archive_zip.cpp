// Zip extraction. The central directory is read first, so that every name,
// method and encryption flag is checked before anything is written; entry
// data is decoded with zlib, libbz2, liblzma and libzstd, and with our own
// decoder for Deflate64, which no packaged library reads.
#include <bzlib.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "commands/filesystem/archive_internal.hpp"
#include "commands/filesystem/names.hpp"
#include "zunta/shell/os_error.hpp"

namespace zunta::commands::filesystem::archive {

namespace {

// Values as le32 reads them, lowest byte first: the bytes 50 4B 05 06 on disk ("PK", 5, 6) give
// 0x06054b50.
constexpr uint32_t kEndSig = 0x06054b50, kEnd64Sig = 0x06064b50, kEnd64LocatorSig = 0x07064b50,
                   kCentralSig = 0x02014b50, kLocalSig = 0x04034b50;
constexpr uint16_t kFlagEncrypted = 1 << 0, kFlagLzmaEos = 1 << 1, kFlagUtf8 = 1 << 11;
constexpr uint16_t kStored = 0, kDeflate = 8, kDeflate64 = 9, kBzip2 = 12, kLzma = 14, kZstd = 93, kXz = 95,
                   kAes = 99;
constexpr size_t kChunk = 256 * 1024;

// Numbers are put together byte by byte, so neither the alignment of p nor the byte order of the
// machine matters. The caller must have made sure that the 2, 4 or 8 bytes are there.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return le16(p) | (static_cast<uint32_t>(le16(p + 2)) << 16); }
uint64_t le64(const uint8_t* p) { return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32); }

// One record of the central directory. read_central_directory fills everything but `name`, which
// check_entries derives from `display`. crc and usize are what the directory promises;
// extract_entry holds the decoded data against them.
struct Entry {
    std::string display;  // decoded name, for messages
    Unpacker::Components name;
    bool is_dir = false;
    bool is_symlink = false;
    bool skip = false;  // device nodes, FIFOs, sockets
    bool nul_in_name = false;
    mode_t mode = 0644;
    uint16_t flags = 0, method = 0;
    uint32_t crc = 0;
    // offset is a position in the file as it lies on disk: the Zip64 value is already taken in and
    // the length of any leading stub added.
    uint64_t csize = 0, usize = 0, offset = 0;
};

// Reads the archive through one sliding buffer; entries are visited in file order.
class File {
public:
    // Takes ownership of fd, which the destructor closes; the caller must not close it once the
    // object exists.
    explicit File(int fd, uint64_t size) : fd_(fd), size_(size), buf_(new uint8_t[kBuffer]) {}
    ~File() { close(fd_); }

    uint64_t size() const { return size_; }

    // A pointer to n bytes at off, or an error text.
    Result<const uint8_t*> at(uint64_t off, size_t n) {
        // The order of the tests matters: off > size_ is ruled out first, so size_ - off cannot
        // wrap.
        if (n > kBuffer || off > size_ || n > size_ - off) return fail("unexpected end of archive");
        // A request that the window does not cover in full reloads it from off onward. This
        // overwrites the buffer, so a pointer from an earlier call must not be used after the next
        // one.
        if (off < start_ || off + n > start_ + len_) {
            size_t want = static_cast<size_t>(std::min<uint64_t>(kBuffer, size_ - off));
            size_t got = 0;
            while (got < want) {
                ssize_t r = pread(fd_, buf_.get() + got, want - got, static_cast<off_t>(off + got));
                if (r < 0) {
                    if (errno == EINTR) continue;
                    return fail(os_error_text(errno));
                }
                // The file can end before the size taken at opening if it shrank since. That
                // matters only if fewer than the n requested bytes arrived, which is tested below.
                if (r == 0) break;
                got += static_cast<size_t>(r);
            }
            start_ = off;
            len_ = got;
            if (got < n) return fail("unexpected end of archive");
        }
        return buf_.get() + (off - start_);
    }

private:
    // Has to be at least the largest single request, because at() refuses more: 65557 bytes for
    // the end record scan, 131070 for a name with its extra field, and kChunk (262144) for entry
    // data.
    static constexpr size_t kBuffer = 1 << 20;
    int fd_;
    uint64_t size_;
    std::unique_ptr<uint8_t[]> buf_;
    uint64_t start_ = 0;
    size_t len_ = 0;
};

// Walks the extra fields, each a 2-byte id, a 2-byte size and then the data. Field 0x7075 holds a
// version byte, the CRC-32 of the raw name and the UTF-8 name, so a size of 14 leaves 9 bytes of
// name. The CRC must match the raw name; otherwise the field belongs to a name that was changed
// later. An empty result means no usable field.
std::string unicode_path_extra(const uint8_t* extra, size_t len, std::string_view raw) {
    for (size_t i = 0; i + 4 <= len;) {
        uint16_t id = le16(extra + i), size = le16(extra + i + 2);
        if (i + 4 + size > len) break;
        const uint8_t* d = extra + i + 4;
        if (id == 0x7075 && size >= 5 && d[0] == 1 &&
            le32(d + 1) == crc32(0, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size()))) {
            std::string name(reinterpret_cast<const char*>(d + 5), size - 5);
            if (is_valid_utf8(name)) return name;
        }
        i += 4 + size;
    }
    return {};
}

// Names are UTF-8 when flagged or when they read as UTF-8; the Info-ZIP
// Unicode path field wins when it matches the name; anything else is CP437.
std::string decode_name(std::string_view raw, uint16_t flags, const uint8_t* extra, size_t extra_len) {
    // The flag alone is not trusted: a flagged name that is not valid UTF-8 goes on to the other
    // rules. A raw name of the single byte 0x82, with no Unicode field, fails both UTF-8 tests and
    // is taken as CP437.
    if ((flags & kFlagUtf8) && is_valid_utf8(raw)) return std::string(raw);
    if (auto u = unicode_path_extra(extra, extra_len, raw); !u.empty()) return u;
    if (is_valid_utf8(raw)) return std::string(raw);
    return cp437_to_utf8(raw);
}

// Replaces the 32-bit values that were too small with 64-bit ones. The field holds only the values
// that are needed, with no tags, always in the order usize, csize, offset. If just the offset is
// needed, it is therefore the first 8 bytes of the field.
Status read_zip64_extra(Entry& e, const uint8_t* extra, size_t len, bool need_usize, bool need_csize,
                        bool need_offset) {
    for (size_t i = 0; i + 4 <= len;) {
        uint16_t id = le16(extra + i), size = le16(extra + i + 2);
        if (i + 4 + size > len) break;
        if (id == 0x0001) {
            const uint8_t* d = extra + i + 4;
            size_t pos = 0;
            // Reads the next value and moves on; false when the field is too short for it. The &&
            // in the condition below calls it only for needed values, which keeps pos in step.
            auto take = [&](uint64_t& v) -> bool {
                if (pos + 8 > size) return false;
                v = le64(d + pos);
                pos += 8;
                return true;
            };
            if ((need_usize && !take(e.usize)) || (need_csize && !take(e.csize)) ||
                (need_offset && !take(e.offset)))
                return fail("invalid Zip64 extra field");
            return ok_status();
        }
        i += 4 + size;
    }
    // A 32-bit field holding 0xFFFFFFFF means its real value is in the Zip64 field, so without
    // that field the entry cannot be placed or measured.
    if (need_usize || need_csize || need_offset) return fail("missing Zip64 extra field");
    return ok_status();
}

// Finds the end record, lets a Zip64 record override its numbers, works out where the directory
// really starts and turns each record into an Entry. Nothing is decompressed here, and one bad
// record fails the whole archive.
Result<std::vector<Entry>> read_central_directory(File& f) {
    // The end record sits in the last 64 KiB + 22 bytes.
    const uint64_t size = f.size();
    if (size < 22) return fail("could not find central directory end");
    // 65557 is the 22-byte end record plus the longest comment its 16-bit length allows, 65535.
    const uint64_t scan_from = size > 65557 ? size - 65557 : 0;
    auto tail = f.at(scan_from, static_cast<size_t>(size - scan_from));
    if (!tail) return fail(tail.error());
    const uint8_t* t = tail.value();
    int64_t end_at = -1;
    // Scanning backwards finds the last signature first. Its comment must also fit in the rest of
    // the file, which weeds out chance matches. Starting 22 bytes before the end keeps every field
    // read inside the buffer.
    for (int64_t i = static_cast<int64_t>(size - scan_from) - 22; i >= 0; --i) {
        if (le32(t + i) == kEndSig &&
            static_cast<uint64_t>(i) + 22 + le16(t + i + 20) <= size - scan_from) {
            end_at = i;
            break;
        }
    }
    if (end_at < 0) return fail("could not find central directory end");
    const uint8_t* end = t + end_at;
    uint64_t end_pos = scan_from + static_cast<uint64_t>(end_at);
    // All fields of the end record are read before the next f.at, which may reload the buffer that
    // `end` points into.
    uint64_t count = le16(end + 10), cd_size = le32(end + 12), cd_offset = le32(end + 16);
    if (le16(end + 4) != 0 || le16(end + 6) != 0) return fail("multi-disk zip archives are not supported");
    uint64_t records_end = end_pos;
    if (end_pos >= 20) {
        // The Zip64 locator, if there is one, lies directly before the end record and takes 20
        // bytes; the position of the Zip64 record is at byte 8. Without its signature the archive
        // is an ordinary one and the values above stand.
        auto loc = f.at(end_pos - 20, 20);
        if (loc && le32(loc.value()) == kEnd64LocatorSig) {
            uint64_t z64 = le64(loc.value() + 8);
            auto rec = f.at(z64, 56);
            if (!rec || le32(rec.value()) != kEnd64Sig) return fail("invalid Zip64 end of central directory");
            count = le64(rec.value() + 32);
            cd_size = le64(rec.value() + 40);
            cd_offset = le64(rec.value() + 48);
            // The central directory ends where the Zip64 record begins, so the shift below is
            // measured from there.
            records_end = z64;
        }
    }
    // Data in front of the archive (a self-extracting stub) shifts every offset.
    if (cd_offset > records_end || cd_size > records_end - cd_offset) return fail("invalid central directory offset");
    // With a 1000-byte stub, a recorded offset of 5000, a size of 300 and the end record at 6300,
    // the shift is 6300 - 300 - 5000 = 1000, and the directory starts at 6000. The test above
    // keeps the subtraction from wrapping.
    const uint64_t shift = records_end - cd_size - cd_offset;
    uint64_t pos = cd_offset + shift;
    // Each record takes at least 46 bytes, which bounds a forged count.
    if (count > cd_size / 46 + 1) return fail("invalid number of entries");
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (uint64_t k = 0; k < count; ++k) {
        auto hdr = f.at(pos, 46);
        if (!hdr || le32(hdr.value()) != kCentralSig) return fail("invalid central directory header");
        const uint8_t* h = hdr.value();
        Entry e;
        uint8_t host = h[5];
        e.flags = le16(h + 8);
        e.method = le16(h + 10);
        e.crc = le32(h + 16);
        e.csize = le32(h + 20);
        e.usize = le32(h + 24);
        size_t name_len = le16(h + 28), extra_len = le16(h + 30), comment_len = le16(h + 32);
        uint32_t external = le32(h + 38);
        e.offset = le32(h + 42);
        // Name and extra field are fetched in one call, because a second call could reload the
        // buffer under the first pointer. From here on hdr and h must not be used either; their
        // fields have been copied out.
        auto var = f.at(pos + 46, name_len + extra_len);
        if (!var) return fail("invalid central directory header");
        const char* raw_ptr = reinterpret_cast<const char*>(var.value());
        std::string raw(raw_ptr, name_len);
        const uint8_t* extra = var.value() + name_len;
        if (auto r = read_zip64_extra(e, extra, extra_len, e.usize == 0xFFFFFFFF, e.csize == 0xFFFFFFFF,
                                      e.offset == 0xFFFFFFFF);
            !r)
            return fail(r.error());
        // Added only after the Zip64 step, since the comparison with 0xFFFFFFFF needs the value as
        // recorded.
        e.offset += shift;
        e.display = decode_name(raw, e.flags, extra, extra_len);
        // Only for host 3 (Unix) do the upper 16 bits of the external attributes hold a mode:
        // 0x81A40000 gives 0x81A4, octal 100644, a regular file with mode 0644. Otherwise the
        // defaults below apply.
        uint32_t unix_mode = host == 3 ? external >> 16 : 0;
        e.is_dir = !raw.empty() && raw.back() == '/';
        if (unix_mode) {
            uint32_t type = unix_mode & S_IFMT;
            // A trailing "/" outranks the link type, so is_dir and is_symlink are never both set.
            // A mode without type bits counts as a regular file.
            if (type == S_IFDIR) e.is_dir = true;
            else if (type == S_IFLNK) e.is_symlink = !e.is_dir;
            else if (type && type != S_IFREG) e.skip = true;
            e.mode = unix_mode & 07777;
        } else {
            e.mode = e.is_dir ? 0755 : 0644;
        }
        // System calls end a path at the first NUL and would see another name than the one
        // checked, so check_entries refuses such an entry.
        e.nul_in_name = std::memchr(raw.data(), 0, raw.size()) != nullptr;
        entries.push_back(std::move(e));
        pos += 46 + name_len + extra_len + comment_len;
    }
    return entries;
}

// The checks that need no data: names, encryption and methods.
Status check_entries(std::vector<Entry>& entries) {
    // Entries marked `skip` are checked as well, so a device node with an unsupported method still
    // fails the archive.
    for (auto& e : entries) {
        const std::string& name = e.display;
        if ((e.flags & kFlagEncrypted) || e.method == kAes)
            return fail("encrypted entry \"" + name + "\" (no password is supplied)");
        bool ok = !name.empty() && name[0] != '/' && !e.nul_in_name;
        // ".." is resolved here, unlike in tar archives: "a/../b.txt" becomes the single component
        // "b.txt", while "../b.txt" fails. An empty list is accepted for a folder only, as with
        // "./".
        if (ok) e.name = split_name(name, true, ok);
        if (!ok || (e.name.empty() && !e.is_dir)) return fail("invalid file path: \"" + name + "\"");
        switch (e.method) {
            case kStored: case kDeflate: case kDeflate64: case kBzip2: case kLzma: case kZstd: case kXz: break;
            default: return fail("unsupported compression method " + std::to_string(e.method) + " of \"" + name + "\"");
        }
    }
    return ok_status();
}

// Compressed bytes of one entry.
class Source {
public:
    Source(File& f, uint64_t start, uint64_t size) : f_(f), pos_(start), left_(size) {}
    // Up to `max` bytes; an empty span at the end.
    Result<std::pair<const uint8_t*, size_t>> next(size_t max = kChunk) {
        // The span points into the buffer of File and holds only until the next read from the
        // archive. Decoders therefore use up one chunk before asking for another.
        size_t n = static_cast<size_t>(std::min<uint64_t>(max, left_));
        if (n == 0) return std::pair<const uint8_t*, size_t>{nullptr, 0};
        auto p = f_.at(pos_, n);
        if (!p) return fail(p.error());
        pos_ += n;
        left_ -= n;
        return std::pair<const uint8_t*, size_t>{p.value(), n};
    }
    uint64_t left() const { return left_; }

private:
    File& f_;
    uint64_t pos_, left_;
};

using Sink = std::function<Status(const uint8_t*, size_t)>;

Status corrupt(const char* what) { return fail(std::string(what)); }

// Chunks go to the sink straight from the archive buffer, without a copy. The length is not judged
// here; extract_entry compares it with the recorded size.
Status decode_stored(Source& in, const Sink& out) {
    for (;;) {
        auto chunk = in.next();
        if (!chunk) return fail(chunk.error());
        if (chunk.value().second == 0) return ok_status();
        if (auto r = out(chunk.value().first, chunk.value().second); !r) return r;
    }
}

Status decode_deflate(Source& in, const Sink& out, std::vector<uint8_t>& buf) {
    z_stream z{};
    // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer; 15
    // stands for a 32 KiB window.
    if (inflateInit2(&z, -15) != Z_OK) return corrupt("cannot start the deflate decoder");
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            auto chunk = in.next();
            if (!chunk) return fail(chunk.error());
            if (chunk.value().second == 0) return corrupt("deflate stream ends early");
            z.next_in = const_cast<Bytef*>(chunk.value().first);
            z.avail_in = static_cast<uInt>(chunk.value().second);
        }
        z.next_out = buf.data();
        z.avail_out = static_cast<uInt>(buf.size());
        rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that this call could make no progress. The next round brings a
        // fresh output buffer and, if needed, more input.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return fail(std::string("invalid deflate data: ") + (z.msg ? z.msg : "corrupt stream"));
        if (size_t n = buf.size() - z.avail_out; n > 0)
            if (auto r = out(buf.data(), n); !r) return r;
    }
    return ok_status();
}

Status decode_bzip2(Source& in, const Sink& out, std::vector<uint8_t>& buf) {
    bz_stream b{};
    if (BZ2_bzDecompressInit(&b, 0, 0) != BZ_OK) return corrupt("cannot start the bzip2 decoder");
    struct End {
        bz_stream& b;
        ~End() { BZ2_bzDecompressEnd(&b); }
    } end{b};
    int rc = BZ_OK;
    while (rc != BZ_STREAM_END) {
        if (b.avail_in == 0) {
            auto chunk = in.next();
            if (!chunk) return fail(chunk.error());
            // A bzip2 stream closes with an end marker and checksum after its last block, so input
            // that runs out before BZ_STREAM_END was cut off.
            if (chunk.value().second == 0) return corrupt("bzip2 stream ends early");
            b.next_in = const_cast<char*>(reinterpret_cast<const char*>(chunk.value().first));
            b.avail_in = static_cast<unsigned>(chunk.value().second);
        }
        b.next_out = reinterpret_cast<char*>(buf.data());
        b.avail_out = static_cast<unsigned>(buf.size());
        rc = BZ2_bzDecompress(&b);
        if (rc != BZ_OK && rc != BZ_STREAM_END) return corrupt("invalid bzip2 data");
        if (size_t n = buf.size() - b.avail_out; n > 0)
            if (auto r = out(buf.data(), n); !r) return r;
    }
    return ok_status();
}

// Drives a stream that has been set up, possibly one that is already part way through. The guard
// frees it on every way out, so callers must not call lzma_end after handing it over.
Status run_lzma(lzma_stream& s, Source& in, const Sink& out, std::vector<uint8_t>& buf, const char* what) {
    struct End {
        lzma_stream& s;
        ~End() { lzma_end(&s); }
    } end{s};
    lzma_ret rc = LZMA_OK;
    while (rc != LZMA_STREAM_END) {
        lzma_action action = LZMA_RUN;
        if (s.avail_in == 0) {
            auto chunk = in.next();
            if (!chunk) return fail(chunk.error());
            s.next_in = chunk.value().first;
            s.avail_in = chunk.value().second;
            // LZMA_FINISH tells liblzma that no more input will come. Later rounds get an empty
            // chunk again and so keep the same action, as liblzma requires.
            if (s.avail_in == 0) action = LZMA_FINISH;
        }
        s.next_out = buf.data();
        s.avail_out = buf.size();
        rc = lzma_code(&s, action);
        if (rc != LZMA_OK && rc != LZMA_STREAM_END)
            return fail(std::string("invalid ") + what + " data (liblzma error " + std::to_string(rc) + ")");
        if (size_t n = buf.size() - s.avail_out; n > 0)
            if (auto r = out(buf.data(), n); !r) return r;
        // After the input has ended, a call that gives nothing means the stream is cut short.
        if (action == LZMA_FINISH && rc == LZMA_OK && s.avail_out == buf.size())
            return fail(std::string(what) + " stream ends early");
    }
    return ok_status();
}

Status decode_xz(Source& in, const Sink& out, std::vector<uint8_t>& buf) {
    lzma_stream s = LZMA_STREAM_INIT;
    // UINT64_MAX sets no memory limit, and flags of 0 decode a single .xz stream rather than
    // several joined ones.
    if (lzma_stream_decoder(&s, UINT64_MAX, 0) != LZMA_OK) return corrupt("cannot start the xz decoder");
    return run_lzma(s, in, out, buf, "xz");
}

// Zip's LZMA: a 4-byte header (version, properties size) and the 5 property
// bytes, then the raw stream; given to the .lzma decoder with its header rebuilt.
Status decode_lzma(Source& in, const Sink& out, std::vector<uint8_t>& buf, const Entry& e) {
    auto head = in.next();
    if (!head) return fail(head.error());
    auto [p, n] = head.value();
    // 9 is the 4-byte header plus the 5 property bytes. The 16-bit value at p + 2 is the size of
    // the properties.
    if (n < 9 || le16(p + 2) != 5) return corrupt("invalid LZMA header");
    uint8_t alone[13];
    std::memcpy(alone, p + 4, 5);
    // The .lzma header is 5 property bytes and a 64-bit size, lowest byte first: 300 becomes 2C 01
    // and six zero bytes. All bits set means the size is unknown, and the decoder then relies on
    // the end marker that the flag announces.
    uint64_t size = (e.flags & kFlagLzmaEos) ? UINT64_MAX : e.usize;
    for (int i = 0; i < 8; ++i) alone[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK) return corrupt("cannot start the LZMA decoder");
    // Feed the rebuilt header, then the rest of the first chunk, then the others.
    struct Prefixed {
        const uint8_t* data;
        size_t len;
    } parts[2] = {{alone, sizeof alone}, {p + 9, n - 9}};
    lzma_ret rc = LZMA_OK;
    // `p` points into the archive buffer, so both parts must be used up before anything more is
    // read from `in`. The exits in this loop free the stream by hand, as no guard exists until
    // run_lzma.
    for (auto& part : parts) {
        s.next_in = part.data;
        s.avail_in = part.len;
        while (s.avail_in > 0 && rc != LZMA_STREAM_END) {
            s.next_out = buf.data();
            s.avail_out = buf.size();
            rc = lzma_code(&s, LZMA_RUN);
            if (rc != LZMA_OK && rc != LZMA_STREAM_END) {
                lzma_end(&s);
                return corrupt("invalid LZMA data");
            }
            if (size_t k = buf.size() - s.avail_out; k > 0)
                if (auto r = out(buf.data(), k); !r) {
                    lzma_end(&s);
                    return r;
                }
        }
    }
    if (rc == LZMA_STREAM_END) {
        lzma_end(&s);
        return ok_status();
    }
    // The first chunk did not finish the stream. s now has no input left, so run_lzma begins by
    // fetching the next chunk, or finishes if there is none.
    return run_lzma(s, in, out, buf, "LZMA");
}

Status decode_zstd(Source& in, const Sink& out, std::vector<uint8_t>& buf) {
    std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> d(ZSTD_createDStream(), ZSTD_freeDStream);
    if (!d) return corrupt("cannot start the zstd decoder");
    // Starts as "not finished", and later holds the last result of ZSTD_decompressStream. The
    // outer loop runs until the input is used up, not until a frame ends, so several frames in a
    // row are all decoded.
    size_t rc = 1;
    bool any = false;
    for (;;) {
        auto chunk = in.next();
        if (!chunk) return fail(chunk.error());
        if (chunk.value().second == 0) break;
        ZSTD_inBuffer input{chunk.value().first, chunk.value().second, 0};
        ZSTD_outBuffer output{buf.data(), buf.size(), 0};
        // A full output buffer may leave decoded bytes behind; 0 means the frame is done and flushed.
        do {
            output = ZSTD_outBuffer{buf.data(), buf.size(), 0};
            rc = ZSTD_decompressStream(d.get(), &output, &input);
            if (ZSTD_isError(rc)) return fail(std::string("invalid zstd data: ") + ZSTD_getErrorName(rc));
            any = true;
            if (output.pos > 0)
                if (auto r = out(buf.data(), output.pos); !r) return r;
        } while (input.pos < input.size || (output.pos == output.size && rc != 0));
    }
    // A nonzero rc after the last chunk means that a frame is still open. Without any input there
    // was no frame at all.
    if (!any || rc != 0) return corrupt("zstd stream ends early");
    return ok_status();
}

// Bridges to the callbacks of inflate64, which can only report "ended" or "stop". The real errors
// are kept in the two variables out here.
Status decode_deflate64(Source& in, const Sink& out) {
    Status sink_status = ok_status();
    std::string source_error;
    ReadFn read = [&](uint8_t* buf, size_t cap) -> size_t {
        auto chunk = in.next(cap);
        if (!chunk) {
            source_error = chunk.error();
            return 0;
        }
        auto [p, n] = chunk.value();
        std::memcpy(buf, p, n);
        return n;
    };
    WriteFn write = [&](const uint8_t* data, size_t n) {
        sink_status = out(data, n);
        return sink_status.ok();
    };
    auto r = inflate64(read, write);
    // The stored errors come first: a failed read reaches inflate64 as the end of input, and its
    // own result would then hide the cause.
    if (!sink_status) return sink_status;
    if (!source_error.empty()) return fail(source_error);
    return r;
}

// Files are written while they are decoded, so their size and checksum are known only afterwards.
// Link targets are gathered in memory instead, and the link is made after both checks pass.
// Folders return at once, without a look at any data.
Status extract_entry(File& f, Unpacker& u, const Entry& e, std::vector<uint8_t>& buf) {
    if (e.is_dir) return u.directory(e.name, e.mode);
    auto local = f.at(e.offset, 30);
    if (!local || le32(local.value()) != kLocalSig) return fail("invalid local file header of \"" + e.display + "\"");
    // The lengths of name and extra field come from the local header, as its extra field may
    // differ from the one in the directory. With offset 0, a 9-byte name and 28 bytes of extra,
    // the data starts at 67.
    uint64_t data = e.offset + 30 + le16(local.value() + 26) + le16(local.value() + 28);
    if (data > f.size() || e.csize > f.size() - data) return fail("entry data of \"" + e.display + "\" lies outside the archive");
    Source in(f, data, e.csize);

    uint32_t crc = 0;
    uint64_t written = 0;
    std::string link_target;
    Sink out = [&](const uint8_t* p, size_t n) -> Status {
        // Never more than the directory promised: a lying size is an error, not a flood.
        if (n > e.usize - written) return fail("entry \"" + e.display + "\" is larger than its recorded size");
        // The test above keeps written at or below e.usize, so its subtraction cannot wrap.
        written += n;
        crc = static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
        if (e.is_symlink) {
            link_target.append(reinterpret_cast<const char*>(p), n);
            return ok_status();
        }
        return u.write_file(p, n);
    };

    if (e.is_symlink) {
        if (e.usize > 4096) return fail("link target of \"" + e.display + "\" is too long");
    } else {
        if (auto r = u.open_file(e.name, e.mode); !r) return r;
    }
    Status r = ok_status();
    // Needs no default, since check_entries has already refused every other method.
    switch (e.method) {
        case kStored: r = decode_stored(in, out); break;
        case kDeflate: r = decode_deflate(in, out, buf); break;
        case kDeflate64: r = decode_deflate64(in, out); break;
        case kBzip2: r = decode_bzip2(in, out, buf); break;
        case kLzma: r = decode_lzma(in, out, buf, e); break;
        case kXz: r = decode_xz(in, out, buf); break;
        case kZstd: r = decode_zstd(in, out, buf); break;
    }
    // The file is closed after a failed decode too, but an error from closing counts only if
    // decoding went well, so the first cause is the one reported.
    if (!e.is_symlink) {
        Status closed = u.close_file();
        if (r && !closed) r = closed;
    }
    // Decoder messages such as "deflate stream ends early" lack the entry name and get it here; a
    // quote in the text shows that the name is already there.
    if (!r) return fail(r.error() + (r.error().find('"') == std::string::npos ? " in \"" + e.display + "\"" : ""));
    // Only too few bytes can show up here, because the sink has refused any excess.
    if (written != e.usize) return fail("entry \"" + e.display + "\" is shorter than its recorded size");
    if (crc != e.crc) return fail("invalid checksum of \"" + e.display + "\"");
    if (e.is_symlink) {
        // Only an error matters here: a link that was refused comes back as a false value and the
        // extraction goes on.
        auto made = u.symlink(e.name, link_target);
        if (!made) return fail(made.error());
    }
    return ok_status();
}

}  // namespace

Status extract_zip(const std::string& archive, const std::string& dest, const ExtractionLimits& limits) {
    int fd = open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("Cannot open zip: " + os_error_text(errno));
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // close may change errno, so it is saved first. File does not own the descriptor yet,
        // hence the close by hand.
        int err = errno;
        close(fd);
        return fail("Cannot open zip: " + os_error_text(err));
    }
    File f(fd, static_cast<uint64_t>(st.st_size));
    auto entries = read_central_directory(f);
    if (!entries) return fail("Invalid zip: " + entries.error());
    if (auto r = check_entries(entries.value()); !r) return fail("Failed to extract zip: " + r.error());

    auto& list = entries.value();
    // File order lets the window in File move mostly forward instead of jumping about. Entries
    // with equal offsets keep their directory order.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    Unpacker u(dest, limits);
    // The directory's own sizes refuse an outsized archive before anything is
    // written; sizes that lie are caught by the writer's own count.
    uint64_t count = 0, bytes = 0;
    for (const auto& e : list) {
        if (e.skip) continue;
        ++count;
        // The sum sticks at UINT64_MAX instead of wrapping, as a wrapped total would look small
        // and pass the limit.
        bytes = e.usize > UINT64_MAX - bytes ? UINT64_MAX : bytes + e.usize;
    }
    auto failed = [&u](const std::string& error) {
        return fail(u.exceeded() ? std::string(kArchiveTooLarge) : "Failed to extract zip: " + error);
    };
    if (auto r = u.expect(count, bytes); !r) return failed(r.error());
    // One output buffer serves all entries, so it is allocated once.
    std::vector<uint8_t> buf(kChunk);
    for (const auto& e : list) {
        if (e.skip) continue;
        if (auto r = extract_entry(f, u, e, buf); !r) return failed(r.error());
    }
    // Folder modes come last, as a folder without write permission would otherwise block the
    // entries still to be placed in it.
    if (auto r = u.finish(); !r) return failed(r.error());
    return ok_status();
}

}  // namespace zunta::commands::filesystem::archive
