#pragma once
// Layout of the embedded asset blob, shared by the build-time packer and the
// run-time table. All integers are little-endian uint32.
//
//   header   magic "ZAT1", entry count n, bucket count b, script-hash count h
//   disp     b displacements
//   entries  n slots of {key offset, key length, data offset, data length}
//   hashes   h pairs of {offset, length}
//   bytes    keys, Brotli streams and hash texts, addressed by the offsets
//
// Lookup is a hash-and-displace perfect hash: the bucket of a key is
// hash(key, 0) % b, its slot hash(key, disp[bucket]) % n, and one key
// comparison confirms it.
#include <cstdint>
#include <string_view>

namespace zunta::config::asset_index {

inline constexpr uint32_t kMagic = 0x3154415au;  // "ZAT1"
inline constexpr uint32_t kHeaderWords = 4;
inline constexpr uint32_t kEntryWords = 4;

inline uint64_t hash(std::string_view key, uint32_t seed) {
    uint64_t h = 14695981039346656037ull ^ (static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull);
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Final mix, so nearby seeds spread keys independently.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

inline uint32_t read_u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace zunta::config::asset_index
