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

    std::vector<int> sizes;
    for (const auto& icon : context.window_icons) {
        EXPECT_EQ(icon.width, icon.height);
        ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(icon.width) * icon.height * 4) << icon.width;
        // The logo is opaque in the middle and the corners are see-through.
        int mid = icon.width / 2;
        EXPECT_EQ(icon.rgba[(static_cast<size_t>(mid) * icon.width + mid) * 4 + 3], 255) << icon.width;
        EXPECT_EQ(icon.rgba[3], 0) << icon.width;
        sizes.push_back(icon.width);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

TEST(ConfigContext, GrantsTravelWithTheContext) {
    auto context = config::build_app_context(config::EmbeddedAssetTable());
    EXPECT_TRUE(context.grants.check("plugin:window|show", "main", true));
    EXPECT_FALSE(context.grants.check("plugin:window|set_title", "main", true));
}
