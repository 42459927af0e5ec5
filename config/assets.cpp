/*
 * Finds embedded files by key in one packed block of memory and unpacks them with Brotli. The
 * constructor checks the block's header, tables and offsets once and sets valid_ only at the end;
 * the lookups rely on that flag instead of checking again. get asks compressed for the packed
 * bytes and passes them to brotli_decode. The views handed out point into the block, which must
 * therefore outlive them.
 */
#include "zunta/config/assets.hpp"

#include <brotli/decode.h>

#include <memory>

#include "zunta/config/asset_index.hpp"

namespace zunta::config {

using asset_index::read_u32;

EmbeddedAssetTable::EmbeddedAssetTable(const unsigned char* blob, size_t size) : blob_(blob), size_(size) {
    using namespace asset_index;
    if (!blob || size < kHeaderWords * 4 || read_u32(blob) != kMagic) return;
    count_ = read_u32(blob + 4);
    buckets_ = read_u32(blob + 8);
    uint32_t hash_count = read_u32(blob + 12);
    // Widened to size_t so that large counts do not wrap at 32 bits. With 10 entries, 4 buckets
    // and 1 hash the tables need (4 + 4 + 40 + 2) * 4 = 200 bytes.
    size_t need = (kHeaderWords + static_cast<size_t>(buckets_) + static_cast<size_t>(count_) * kEntryWords +
                   static_cast<size_t>(hash_count) * 2) *
                  4;
    // Entries without buckets are refused because compressed takes a remainder by buckets_.
    if (need > size || (count_ > 0 && buckets_ == 0)) return;
    disp_ = blob + kHeaderWords * 4;
    entries_ = disp_ + buckets_ * 4;
    const unsigned char* hashes = entries_ + static_cast<size_t>(count_) * kEntryWords * 4;
    for (uint32_t i = 0; i < hash_count; ++i) {
        auto text = field(read_u32(hashes + i * 8), read_u32(hashes + i * 8 + 4));
        // A null data pointer is how field reports a range outside the block; a zero-length text
        // inside it is not null.
        if (text.data() == nullptr) return;
        hashes_.push_back(text);
    }
    for (uint32_t i = 0; i < count_; ++i) {
        const unsigned char* e = entries_ + static_cast<size_t>(i) * kEntryWords * 4;
        if (!field(read_u32(e), read_u32(e + 4)).data() || !field(read_u32(e + 8), read_u32(e + 12)).data()) return;
    }
    valid_ = true;
}

std::string_view EmbeddedAssetTable::field(uint32_t offset, uint32_t length) const {
    // The sum is done in size_t, so an offset near the 32-bit limit cannot wrap round and pass.
    if (static_cast<size_t>(offset) + length > size_) return {};
    return {reinterpret_cast<const char*>(blob_) + offset, length};
}

std::optional<std::string_view> EmbeddedAssetTable::compressed(std::string_view key) const {
    if (!valid_ || count_ == 0) return std::nullopt;
    uint32_t bucket = static_cast<uint32_t>(asset_index::hash(key, 0) % buckets_);
    uint32_t slot = static_cast<uint32_t>(asset_index::hash(key, read_u32(disp_ + bucket * 4)) % count_);
    const unsigned char* e = entries_ + static_cast<size_t>(slot) * asset_index::kEntryWords * 4;
    // An unknown key also lands on some slot, so only this comparison tells a hit from a miss.
    if (field(read_u32(e), read_u32(e + 4)) != key) return std::nullopt;
    return field(read_u32(e + 8), read_u32(e + 12));
}

std::optional<std::string> EmbeddedAssetTable::get(std::string_view key) const {
    auto data = compressed(key);
    if (!data) return std::nullopt;
    return brotli_decode(*data);
}

void EmbeddedAssetTable::for_each(const std::function<void(std::string_view, std::string_view)>& fn) const {
    if (!valid_) return;
    for (uint32_t i = 0; i < count_; ++i) {
        const unsigned char* e = entries_ + static_cast<size_t>(i) * asset_index::kEntryWords * 4;
        fn(field(read_u32(e), read_u32(e + 4)), field(read_u32(e + 8), read_u32(e + 12)));
    }
}

std::vector<std::string> EmbeddedAssetTable::csp_hashes(std::string_view) const {
    // No page has inline-script hashes of its own, so every page gets the list.
    return {hashes_.begin(), hashes_.end()};
}

// Returns the text only for one complete stream; damaged, cut-off or over-long input gives
// nullopt.
std::optional<std::string> brotli_decode(std::string_view compressed) {
    std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
    if (!state) return std::nullopt;
    std::string out;
    out.reserve(compressed.size());
    uint8_t buffer[4096];
    auto* next_in = reinterpret_cast<const uint8_t*>(compressed.data());
    size_t avail_in = compressed.size();
    // Each pass yields at most 4096 bytes, so 10,000 bytes of output take at least three. A full
    // buffer matches none of the results below and goes round again.
    for (;;) {
        uint8_t* next_out = buffer;
        size_t avail_out = sizeof buffer;
        auto result = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
        out.append(reinterpret_cast<char*>(buffer), sizeof buffer - avail_out);
        // Bytes left over after the end of the stream count as an error.
        if (result == BROTLI_DECODER_RESULT_SUCCESS) return avail_in == 0 ? std::optional(std::move(out)) : std::nullopt;
        if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return std::nullopt;  // truncated stream
    }
}

}  // namespace zunta::config
