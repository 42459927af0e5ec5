#pragma once
// What the page serving needs of the embedded interface files.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zunta::shell {

class AssetProvider {
public:
    virtual ~AssetProvider() = default;
    // Uncompressed bytes, or nothing when the key is absent or does not decode.
    virtual std::optional<std::string> get(std::string_view key) const = 0;
    virtual void for_each(const std::function<void(std::string_view key, std::string_view compressed)>& fn) const = 0;
    virtual std::vector<std::string> csp_hashes(std::string_view html_key) const = 0;
    virtual void setup() {}
};

struct ServedAsset {
    std::string key;
    std::string bytes;
    std::string content_type;
};

// Percent-decodes the URL path, drops a trailing "/", and tries the path,
// path + ".html", path + "/index.html", then "/index.html".
std::optional<ServedAsset> serve_asset(const AssetProvider& assets, std::string_view url_path);

// By file name, and by content where the name does not tell.
std::string content_type_for(std::string_view key, std::string_view bytes);

}  // namespace zunta::shell
