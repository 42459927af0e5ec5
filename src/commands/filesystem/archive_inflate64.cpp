// A streaming decoder for zip method 9 ("enhanced deflate"): deflate with a
// 64 KiB window, 16 extra bits on length code 285 and two more distance codes.
#include <cstring>
#include <memory>

#include "commands/filesystem/archive_internal.hpp"

namespace zunta::commands::filesystem::archive {

namespace {

// Decodes a compressed stream pulled from one callback and pushes the output to another. run goes
// block by block; each block type ends in put, which fills a circular window serving both as
// output buffer and as history for back references. flush hands over the part not yet written when
// the window is full and once more at the end. Errors anywhere inside are thrown as DecodeError
// and turned into a Status by inflate64.
constexpr int kMaxBits = 15;
constexpr int kMaxLitCodes = 288;
constexpr int kMaxDistCodes = 32;
constexpr size_t kWindow = 65536;

struct DecodeError {
    const char* text;
};

// `count[n]` is the number of codes of n bits; `symbol` lists the symbols by code length, then by
// value. That is all decode needs, as canonical codes follow from it.
struct Huffman {
    short count[kMaxBits + 1];
    short symbol[kMaxLitCodes];
};

// Canonical code from lengths; an over-subscribed set is refused, an
// incomplete one only matters if a missing code is met.
void build(Huffman& h, const short* lengths, int n) {
    std::memset(h.count, 0, sizeof h.count);
    for (int s = 0; s < n; ++s) h.count[lengths[s]]++;
    // No symbol has a code. That is allowed here; decode then fails on first use, so a block of
    // literals alone may have an empty distance table.
    if (h.count[0] == n) return;
    // Tracks the codes still free at each length. Lengths 1, 2, 2 leave 1, then 0, a complete set;
    // three codes of length 1 give 2 - 3 = -1 and are refused.
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
        left <<= 1;
        left -= h.count[len];
        if (left < 0) throw DecodeError{"over-subscribed code lengths"};
    }
    short offs[kMaxBits + 1];
    // Start of each length's group in `symbol`. For lengths 2, 1, 2 the groups start at 0 and 1,
    // and the symbols end up as 1, 0, 2.
    offs[1] = 0;
    for (int len = 1; len < kMaxBits; ++len) offs[len + 1] = static_cast<short>(offs[len] + h.count[len]);
    for (int s = 0; s < n; ++s)
        if (lengths[s] != 0) h.symbol[offs[lengths[s]]++] = static_cast<short>(s);
}

class Decoder {
public:
    // Keeps references only, so both callbacks must outlive the decoder.
    Decoder(const ReadFn& read, const WriteFn& write) : read_(read), write_(write) {}

    void run() {
        int last;
        do {
            last = bits(1);
            int type = bits(2);
            if (type == 0) stored();
            else if (type == 1) fixed();
            else if (type == 2) dynamic();
            else throw DecodeError{"invalid block type"};
        } while (!last);
        flush();
    }

    bool sink_failed() const { return sink_failed_; }

private:
    // A read of zero bytes means the end of input, which is an error here because a byte is asked
    // for only when the stream still needs one.
    int next_byte() {
        if (in_pos_ == in_len_) {
            in_len_ = read_(in_, sizeof in_);
            in_pos_ = 0;
            if (in_len_ == 0) throw DecodeError{"unexpected end of compressed data"};
        }
        return in_[in_pos_++];
    }

    // Takes the lowest bits first: from byte 0xB5, bits(1) gives 1 and then bits(2) gives 2. At
    // most 7 bits remain between calls and at most 16 are asked for, so the 32-bit buffer is wide
    // enough. Asking for 0 bits gives 0.
    int bits(int need) {
        uint32_t val = bitbuf_;
        while (bitcnt_ < need) {
            val |= static_cast<uint32_t>(next_byte()) << bitcnt_;
            bitcnt_ += 8;
        }
        bitbuf_ = need == 32 ? 0 : val >> need;
        bitcnt_ -= need;
        return static_cast<int>(val & ((1u << need) - 1));
    }

    void put(uint8_t b) {
        window_[pos_++] = b;
        ++total_;
        if (pos_ == kWindow) flush();
    }

    // Writes only what lies between flushed_ and pos_, then wraps at the end of the window. The
    // bytes stay in place, since later matches still copy from them.
    void flush() {
        if (pos_ > flushed_) {
            if (!write_(window_ + flushed_, pos_ - flushed_)) {
                sink_failed_ = true;
                throw DecodeError{"output refused"};
            }
        }
        if (pos_ == kWindow) pos_ = 0;
        flushed_ = pos_;
    }

    void stored() {
        // Stored data starts at a byte boundary. Fewer than 8 bits are buffered, so emptying the
        // buffer skips exactly to it.
        bitbuf_ = 0;
        bitcnt_ = 0;
        unsigned len = static_cast<unsigned>(next_byte());
        len |= static_cast<unsigned>(next_byte()) << 8;
        unsigned nlen = static_cast<unsigned>(next_byte());
        nlen |= static_cast<unsigned>(next_byte()) << 8;
        // The length is followed by its complement: 5 is stored as 05 00 FA FF.
        if (len != (~nlen & 0xffff)) throw DecodeError{"stored block length mismatch"};
        while (len--) put(static_cast<uint8_t>(next_byte()));
    }

    // Reads one bit at a time and compares with the range of codes of that length. With symbols 1,
    // 0, 2 from lengths 2, 1, 2, the bits 1, 1 miss at length 1; at length 2 the code is 3 and the
    // first code 2, so entry 1 + (3 - 2) gives symbol 2.
    int decode(const Huffman& h) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code |= bits(1);
            int count = h.count[len];
            if (code - count < first) return h.symbol[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        throw DecodeError{"invalid Huffman code"};
    }

    void codes(const Huffman& lit, const Huffman& dist) {
        static const short len_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
        static const short len_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
        static const unsigned dist_base[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,    33,
                                               49,   65,   97,   129,  193,  257,   385,   513,   769,   1025,  1537,
                                               2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
        static const short dist_extra[32] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,  6,
                                             7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
        for (;;) {
            int sym = decode(lit);
            if (sym < 256) {
                put(static_cast<uint8_t>(sym));
                continue;
            }
            if (sym == 256) return;
            sym -= 257;
            // Symbols 286 and 287 have codes in the fixed table but no entry in the length tables.
            if (sym >= 29) throw DecodeError{"invalid length code"};
            // Symbol 265 has base 11 and one extra bit, so 11 or 12 bytes; 285 reaches 3 + 65535.
            unsigned len = static_cast<unsigned>(len_base[sym]) + static_cast<unsigned>(bits(len_extra[sym]));
            int dsym = decode(dist);
            if (dsym >= 32) throw DecodeError{"invalid distance code"};
            unsigned d = dist_base[dsym] + static_cast<unsigned>(bits(dist_extra[dsym]));
            // Checking against total_ keeps a match from reaching back before the first output
            // byte. The copy goes byte by byte because source and target may overlap: distance 1
            // with length 4 repeats the last byte four times.
            if (d > total_ || d > kWindow) throw DecodeError{"invalid distance too far back"};
            while (len--) put(window_[(pos_ + kWindow - d) % kWindow]);
        }
    }

    void fixed() {
        // The fixed tables are the same for every block, so they are built on first use and kept.
        if (!fixed_built_) {
            short lengths[kMaxLitCodes];
            int s = 0;
            for (; s < 144; ++s) lengths[s] = 8;
            for (; s < 256; ++s) lengths[s] = 9;
            for (; s < 280; ++s) lengths[s] = 7;
            for (; s < kMaxLitCodes; ++s) lengths[s] = 8;
            build(fixed_lit_, lengths, kMaxLitCodes);
            for (s = 0; s < kMaxDistCodes; ++s) lengths[s] = 5;
            build(fixed_dist_, lengths, kMaxDistCodes);
            fixed_built_ = true;
        }
        codes(fixed_lit_, fixed_dist_);
    }

    void dynamic() {
        static const short order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        int nlen = bits(5) + 257, ndist = bits(5) + 1, ncode = bits(4) + 4;
        if (nlen > 286 || ndist > kMaxDistCodes) throw DecodeError{"bad code counts"};
        short lengths[kMaxLitCodes + kMaxDistCodes] = {};
        // Lengths arrive in the order of the table above; those not sent stay 0. The same array is
        // filled again from index 0 below, once lencode is built.
        for (int i = 0; i < ncode; ++i) lengths[order[i]] = static_cast<short>(bits(3));
        Huffman lencode;
        build(lencode, lengths, 19);
        int index = 0;
        // Literal and distance lengths form one sequence, so a repeat may run across the border
        // between them.
        while (index < nlen + ndist) {
            int sym = decode(lencode);
            if (sym < 16) {
                lengths[index++] = static_cast<short>(sym);
                continue;
            }
            short len = 0;
            int repeat;
            if (sym == 16) {
                if (index == 0) throw DecodeError{"repeat with no first length"};
                len = lengths[index - 1];
                repeat = 3 + bits(2);
            } else if (sym == 17) {
                repeat = 3 + bits(3);
            } else {
                repeat = 11 + bits(7);
            }
            if (index + repeat > nlen + ndist) throw DecodeError{"too many lengths"};
            while (repeat--) lengths[index++] = len;
        }
        // Without a code for 256 the block could never end.
        if (lengths[256] == 0) throw DecodeError{"no end-of-block code"};
        Huffman lit, dist;
        build(lit, lengths, nlen);
        build(dist, lengths + nlen, ndist);
        codes(lit, dist);
    }

    const ReadFn& read_;
    const WriteFn& write_;
    uint8_t in_[16384];
    size_t in_pos_ = 0, in_len_ = 0;
    uint32_t bitbuf_ = 0;
    int bitcnt_ = 0;
    uint8_t window_[kWindow];
    size_t pos_ = 0, flushed_ = 0;
    uint64_t total_ = 0;
    bool sink_failed_ = false;
    bool fixed_built_ = false;
    Huffman fixed_lit_, fixed_dist_;
};

}  // namespace

// A refusal by `write` gives an empty error text, so the caller can tell it from damaged data.
Status inflate64(const ReadFn& read, const WriteFn& write) {
    // On the heap, because window and input buffer together take 80 KiB.
    auto decoder = std::make_unique<Decoder>(read, write);
    try {
        decoder->run();
    } catch (const DecodeError& e) {
        if (decoder->sink_failed()) return fail("");
        return fail(std::string("invalid deflate64 data: ") + e.text);
    }
    return ok_status();
}

}  // namespace zunta::commands::filesystem::archive
