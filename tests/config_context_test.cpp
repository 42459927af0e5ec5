// The compiled-in configuration and the context assembled from it.
#include <gtest/gtest.h>

#include "zunta/config/config.hpp"

using namespace zunta;

TEST(ConfigContext, MainWindowAndIdentity) {
    auto context = config::build_app_context(config::EmbeddedAssetTable());
    EXPECT_EQ(context.config.product_name, "zunta");
    EXPECT_EQ(context.config.version, "1.0.2");
    EXPECT_EQ(context.config.identifier, "com.quibe.zunta");
    ASSERT_EQ(context.config.windows.size(), 1u);
    const auto& w = context.config.windows[0];
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.url, "index.html");
    EXPECT_EQ(w.title, "Zunta");
    EXPECT_EQ(w.width, 520);
    EXPECT_EQ(w.height, 800);
    EXPECT_EQ(w.min_width, 520);
    EXPECT_EQ(w.min_height, 520);
    EXPECT_FALSE(w.max_width || w.max_height || w.x || w.y);
    EXPECT_FALSE(w.visible);
    EXPECT_FALSE(w.decorations);
    EXPECT_FALSE(w.center);
    EXPECT_TRUE(w.resizable);
    EXPECT_TRUE(w.drag_drop_enabled);
}

TEST(ConfigContext, PackageMetadataAndIcons) {
    auto context = config::build_app_context(config::EmbeddedAssetTable());
    const auto& p = context.package;
    EXPECT_EQ(p.name, "zunta");
    EXPECT_EQ(p.package_name, "zunta");
    EXPECT_EQ((std::vector<int>{p.major, p.minor, p.patch}), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(p.authors.size(), 13u);
    EXPECT_EQ(p.description.size(), 19u);

    EXPECT_EQ(context.default_icon.width, 32);
    EXPECT_EQ(context.default_icon.height, 32);
    ASSERT_EQ(context.default_icon.rgba.size(), 4096u);
    // The logo is opaque in the middle and the corners are see-through.
    EXPECT_EQ(context.default_icon.rgba[(16 * 32 + 16) * 4 + 3], 255);

    std::string_view png = config::window_icon_png();
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
    auto be32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
               static_cast<uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 512u);  // IHDR width
    EXPECT_EQ(be32(20), 512u);  // IHDR height
    EXPECT_EQ(static_cast<int>(png[25]), 6);  // colour type: RGBA
}

TEST(ConfigContext, GrantsTravelWithTheContext) {
    auto context = config::build_app_context(config::EmbeddedAssetTable());
    EXPECT_TRUE(context.grants.check("plugin:window|show", "main", true));
    EXPECT_FALSE(context.grants.check("plugin:window|set_title", "main", true));
}
