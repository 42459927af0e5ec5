#pragma once
// The embedded table of interface files: keys "/" + path, Brotli data, and
// the script-hash list. Immutable; safe to read from any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zunta/shell/assets.hpp"

namespace zunta::config {

class EmbeddedAssetTable final : public shell::AssetProvider {
public:
    EmbeddedAssetTable() = default;
    // `blob` must outlive the table (the embedded one lives in the binary).
    EmbeddedAssetTable(const unsigned char* blob, size_t size);

    bool valid() const { return valid_; }
    size_t size() const { return count_; }

    // The stored (compressed) bytes of a key.
    std::optional<std::string_view> compressed(std::string_view key) const;
    const std::vector<std::string_view>& script_hashes() const { return hashes_; }

    std::optional<std::string> get(std::string_view key) const override;
    void for_each(const std::function<void(std::string_view, std::string_view)>& fn) const override;
    std::vector<std::string> csp_hashes(std::string_view html_key) const override;
    void setup() override {}

private:
    std::string_view field(uint32_t offset, uint32_t length) const;
    const unsigned char* blob_ = nullptr;
    size_t size_ = 0;
    bool valid_ = false;
    uint32_t count_ = 0, buckets_ = 0;
    const unsigned char* disp_ = nullptr;
    const unsigned char* entries_ = nullptr;
    std::vector<std::string_view> hashes_;
};

// Decodes one complete Brotli stream; nothing when it does not decode.
std::optional<std::string> brotli_decode(std::string_view compressed);

// The table built from the page at build time. Defined by the zunta_assets
// library, which only the program links.
EmbeddedAssetTable embedded_asset_table();

}  // namespace zunta::config
