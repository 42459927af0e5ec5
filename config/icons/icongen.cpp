// zunta-icongen <list out> <png>...: the window icon list. For each PNG in
// order: its width and height (32-bit little-endian), then its pixels as 8-bit
// RGBA rows, top to bottom, with no padding (the form windows take icons in).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>

static bool put_u32(FILE* out, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return std::fwrite(b, 1, 4, out) == 4;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zunta-icongen <list out> <png>...\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = true;
    for (int i = 2; i < argc && ok; ++i) {
        GError* error = nullptr;
        GdkPixbuf* loaded = gdk_pixbuf_new_from_file(argv[i], &error);
        if (!loaded) {
            std::fprintf(stderr, "zunta-icongen: %s\n", error->message);
            g_error_free(error);
            ok = false;
            break;
        }
        GdkPixbuf* pixbuf = gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0);
        g_object_unref(loaded);
        int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
        int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
        ok = put_u32(out, static_cast<uint32_t>(width)) && put_u32(out, static_cast<uint32_t>(height));
        for (int y = 0; y < height && ok; ++y)
            ok = std::fwrite(pixels + static_cast<size_t>(y) * stride, 4, width, out) == static_cast<size_t>(width);
        g_object_unref(pixbuf);
    }
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::remove(argv[1]);
    return ok ? 0 : 1;
}
