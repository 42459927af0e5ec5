// zunta-icongen <png> <raw out>: the PNG's pixels as 8-bit RGBA rows, top to
// bottom, with no padding (the form windows take their icon in).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zunta-icongen <png> <raw out>\n");
        return 2;
    }
    GError* error = nullptr;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(argv[1], &error);
    if (!loaded) {
        std::fprintf(stderr, "zunta-icongen: %s\n", error->message);
        return 1;
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0);
    g_object_unref(loaded);
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    for (int y = 0; y < height; ++y) std::fwrite(pixels + static_cast<size_t>(y) * stride, 4, width, out);
    bool ok = std::fclose(out) == 0;
    g_object_unref(pixbuf);
    return ok ? 0 : 1;
}
