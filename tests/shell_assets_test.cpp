// Page serving: the fallback order of a request path and the content types.
#include <gtest/gtest.h>

#include <map>

#include "zunta/shell/assets.hpp"

using zunta::shell::AssetProvider;
using zunta::shell::content_type_for;
using zunta::shell::serve_asset;

namespace {

// A provider backed by a map stands in for the built-in page files, so the lookup can be tested
// with a handful of invented names. serve_asset is given request paths, and the key it reports
// shows which fallback step supplied the file. Content types are checked separately, first from
// the file name and then, where the name has no extension, from the bytes.
class MapAssets : public AssetProvider {
public:
    explicit MapAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    std::optional<std::string> get(std::string_view key) const override {
        // The map compares std::string keys only, so the view has to be copied into one before the
        // lookup.
        auto it = files_.find(std::string(key));
        if (it == files_.end()) return std::nullopt;
        return it->second;
    }
    void for_each(const std::function<void(std::string_view, std::string_view)>&) const override {}
    std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }

private:
    std::map<std::string, std::string> files_;
};

TEST(ServeAsset, FallbackOrder) {
    // /docs exists both as a file and as a folder with an index, which shows the exact path being
    // preferred. /guide has only the index, and /about only the .html form.
    MapAssets assets({{"/index.html", "<!doctype html>root"},
                      {"/about.html", "about"},
                      {"/docs/index.html", "docs"},
                      {"/docs", "docs file"},
                      {"/guide/index.html", "guide"},
                      {"/assets/a b.js", "spaced"},
                      {"/assets/x.js", "x"}});
    struct Case {
        const char* path;
        const char* key;
    };
    const Case cases[] = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/about", "/about.html"},          // path + ".html"
        {"/docs", "/docs"},                 // the path itself wins
        {"/guide", "/guide/index.html"},    // path + "/index.html"
        {"/guide/", "/guide/index.html"},   // trailing "/" dropped
        {"/assets/x.js", "/assets/x.js"},
        {"/assets/a%20b.js", "/assets/a b.js"},  // percent-decoded
        {"/settings", "/index.html"},       // nothing named: the page
        {"/assets/missing.js", "/index.html"},
    };
    for (const auto& c : cases) {
        auto served = serve_asset(assets, c.path);
        // Stops the test on a miss, because the next line dereferences the result.
        ASSERT_TRUE(served) << c.path;
        // The key, not just success, is compared: with /index.html present even a wrong path is
        // served, so a broken step would otherwise pass unnoticed.
        EXPECT_EQ(served->key, c.key) << c.path;
    }
    EXPECT_EQ(serve_asset(assets, "/about")->bytes, "about");
}

TEST(ServeAsset, NothingWithoutAPage) {
    // The last fallback is /index.html itself. Without that entry an unknown path yields nothing,
    // while an existing file is still served.
    MapAssets assets(std::map<std::string, std::string>{{"/app.js", "x"}});
    EXPECT_FALSE(serve_asset(assets, "/nope"));
    EXPECT_TRUE(serve_asset(assets, "/app.js"));
}

TEST(ContentType, ByNameThenByContent) {
    const std::pair<const char*, const char*> by_name[] = {
        {"/index.html", "text/html"},       {"/assets/index-Bmey.js", "text/javascript"},
        {"/assets/pdf.worker.mjs", "text/javascript"}, {"/assets/index.css", "text/css"},
        {"/icon.svg", "image/svg+xml"},     {"/assets/KaTeX_Main.woff2", "font/woff2"},
        {"/assets/KaTeX_Main.woff", "font/woff"}, {"/assets/KaTeX_Main.ttf", "font/ttf"},
        {"/cmaps/Adobe-GB1-0.bcmap", "application/octet-stream"},
        {"/standard_fonts/FoxitDingbats.pfb", "application/octet-stream"},
        {"/data.json", "application/json"}, {"/UPPER.JS", "text/javascript"},
    };
    // The content is the same meaningless word for every name, so the type can only come from the
    // extension. /UPPER.JS shows that its case is ignored.
    for (const auto& [key, type] : by_name) EXPECT_EQ(content_type_for(key, "whatever"), type) << key;

    // From here on the names have no extension, so the bytes decide.
    EXPECT_EQ(content_type_for("/LICENSE", "Plain licence text\n"), "text/plain");
    // Leading blanks and an upper-case doctype must not hide the HTML.
    EXPECT_EQ(content_type_for("/page", "  <!DOCTYPE html><html></html>"), "text/html");
    EXPECT_EQ(content_type_for("/logo", "<svg xmlns='http://www.w3.org/2000/svg'/>"), "image/svg+xml");
    // The explicit length covers the eight-byte PNG signature and four filler bytes.
    EXPECT_EQ(content_type_for("/img", std::string("\x89PNG\r\n\x1a\n....", 12)), "image/png");
    // The length must be given because the data starts with a zero byte, at which a plain C string
    // would end and leave nothing to examine.
    EXPECT_EQ(content_type_for("/blob", std::string("\x00\x01\x02\xff", 4)), "application/octet-stream");
}

}  // namespace
