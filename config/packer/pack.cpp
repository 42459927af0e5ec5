/*
 * Turns a folder into one binary blob in two steps. pack_directory compresses the files on several
 * threads and hashes the scripts, giving each file a fixed index so that thread timing cannot
 * change the order. build_blob then gives every key its own slot through a perfect hash and writes
 * header, displacements, entries and script-hash records, followed by the bytes they point to.
 * Failures in either step surface as exceptions.
 */
#include "pack.hpp"

#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "zunta/config/asset_index.hpp"

namespace zunta::config::packer {

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string brotli_encode(const std::string& bytes, int quality) {
    size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    // The bound is 0 when it would overflow size_t; the encoder then gets the input size plus some
    // slack and fails if that is too small.
    if (size == 0) size = bytes.size() + 1024;
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        throw std::runtime_error("brotli compression failed");
    // The encoder has replaced size, the buffer capacity, with the number of bytes written.
    out.resize(size);
    return out;
}

bool is_script(const std::string& key) {
    return key.ends_with(".js") || key.ends_with(".mjs");
}

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. The
// four bytes at `at` must already exist.
void put_u32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

std::string script_hash(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    // 32 digest bytes make 4 * 11 = 44 Base64 characters, plus one for the terminating NUL, which
    // n leaves out.
    unsigned char b64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    int n = EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char*>(b64), static_cast<size_t>(n)) + "'";
}

Packed pack_directory(const fs::path& root, int quality) {
    if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a folder");
    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file()) paths.push_back(it->path());
    // Directory iteration order is unspecified; sorting keeps the file order repeatable.
    std::sort(paths.begin(), paths.end());

    Packed packed;
    // Both vectors get their full size before any thread starts, so each worker writes only its
    // own elements and needs no lock.
    packed.files.resize(paths.size());
    std::vector<std::string> hashes(paths.size());
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker.
        for (size_t i; (i = next++) < paths.size();) {
            try {
                std::string bytes = read_file(paths[i]);
                std::string key = "/" + paths[i].lexically_relative(root).generic_string();
                if (is_script(key)) hashes[i] = script_hash(bytes);
                packed.files[i] = {key, brotli_encode(bytes, quality)};
            } catch (...) {
                std::lock_guard lock(failure_mutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0, which becomes 1 thread; 64 becomes 16.
    unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    // Rethrown only after every join, because the workers use this function's locals by reference.
    if (failure) std::rethrow_exception(failure);
    for (size_t i = 0; i < paths.size(); ++i)
        if (is_script(packed.files[i].key)) packed.hashes.push_back(hashes[i]);
    return packed;
}

std::string build_blob(const Packed& packed) {
    using namespace asset_index;
    const uint32_t n = static_cast<uint32_t>(packed.files.size());
    // About four keys per bucket: 10 files give 10 / 4 + 1 = 3 buckets.
    const uint32_t buckets = std::max<uint32_t>(1, n / 4 + 1);

    // Hash and displace: place the fullest buckets first.
    std::vector<std::vector<uint32_t>> by_bucket(buckets);
    for (uint32_t i = 0; i < n; ++i) by_bucket[hash(packed.files[i].key, 0) % buckets].push_back(i);
    std::vector<uint32_t> order(buckets);
    for (uint32_t b = 0; b < buckets; ++b) order[b] = b;
    // Large buckets need several free slots under one displacement, which is easiest while the
    // table is empty. The stable sort keeps ties in bucket order, so equal input is placed
    // equally.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return by_bucket[a].size() > by_bucket[b].size(); });
    std::vector<uint32_t> disp(buckets, 0);
    std::vector<int64_t> slot_of(n, -1);  // slot -> file index
    for (uint32_t b : order) {
        const auto& members = by_bucket[b];
        if (members.empty()) continue;
        // Tries displacements from 1 until all keys of the bucket land on free, distinct slots.
        // Zero stays the mark of an empty bucket, and reaching it again means the counter has
        // wrapped. Two equal keys would collide under every d, so keys must be unique.
        for (uint32_t d = 1;; ++d) {
            if (d == 0) throw std::runtime_error("no perfect hash found");
            std::vector<uint32_t> slots;
            bool fits = true;
            for (uint32_t m : members) {
                uint32_t s = static_cast<uint32_t>(hash(packed.files[m].key, d) % n);
                if (slot_of[s] != -1 || std::find(slots.begin(), slots.end(), s) != slots.end()) {
                    fits = false;
                    break;
                }
                slots.push_back(s);
            }
            if (!fits) continue;
            // Slots are claimed only once the whole bucket fits, so a rejected d leaves nothing to
            // undo.
            for (size_t k = 0; k < members.size(); ++k) slot_of[slots[k]] = members[k];
            disp[b] = d;
            break;
        }
    }

    const uint32_t hash_count = static_cast<uint32_t>(packed.hashes.size());
    // Size in bytes of the fixed part; variable data starts right behind it.
    size_t fixed = (kHeaderWords + buckets + static_cast<size_t>(n) * kEntryWords + hash_count * 2) * 4;
    std::string out(fixed, '\0');
    put_u32(out, 0, kMagic);
    put_u32(out, 4, n);
    put_u32(out, 8, buckets);
    put_u32(out, 12, hash_count);
    for (uint32_t b = 0; b < buckets; ++b) put_u32(out, (kHeaderWords + b) * 4, disp[b]);
    auto append = [&out](const std::string& bytes) {
        // Keeps every offset and length within 32 bits.
        if (out.size() + bytes.size() > 0xffffffffu) throw std::runtime_error("asset blob over 4 GiB");
        uint32_t at = static_cast<uint32_t>(out.size());
        out += bytes;
        return at;
    };
    size_t entries_at = (kHeaderWords + buckets) * 4;
    for (uint32_t s = 0; s < n; ++s) {
        // n keys in n distinct slots leave no slot at -1, so the index is valid.
        const auto& file = packed.files[static_cast<size_t>(slot_of[s])];
        size_t e = entries_at + static_cast<size_t>(s) * kEntryWords * 4;
        // append may reallocate out, which is harmless because put_u32 addresses it by offset.
        put_u32(out, e, append(file.key));
        put_u32(out, e + 4, static_cast<uint32_t>(file.key.size()));
        put_u32(out, e + 8, append(file.compressed));
        put_u32(out, e + 12, static_cast<uint32_t>(file.compressed.size()));
    }
    size_t hashes_at = entries_at + static_cast<size_t>(n) * kEntryWords * 4;
    // Each script hash takes 8 bytes here: offset, then length.
    for (uint32_t i = 0; i < hash_count; ++i) {
        put_u32(out, hashes_at + i * 8, append(packed.hashes[i]));
        put_u32(out, hashes_at + i * 8 + 4, static_cast<uint32_t>(packed.hashes[i].size()));
    }
    return out;
}

}  // namespace zunta::config::packer
