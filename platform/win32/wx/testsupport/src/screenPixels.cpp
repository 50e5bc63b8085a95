/*
 * Reads a rectangle of the X root window through GDK functions looked up at run time, and repacks
 * each pixel as 0x00RRGGBB into a row-major vector.
 */
#include "win32/wx/test/screenPixels.h"

#include <dlfcn.h>

namespace win32::wx::test {

std::vector<uint32_t> screenPixels(const RECT& area) {
    using RootWindow = void* (*)();
    using PixbufFromWindow = void* (*)(void*, int, int, int, int);
    using PixbufInt = int (*)(const void*);
    using PixbufPixels = unsigned char* (*)(const void*);
    using Unref = void (*)(void*);
    // Looked up once per process among the loaded libraries; one missing function leaves the
    // all-0xFFFFFFFF result.
    static const auto rootWindow = reinterpret_cast<RootWindow>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    static const auto fromWindow = reinterpret_cast<PixbufFromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    static const auto rowStride = reinterpret_cast<PixbufInt>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
    static const auto channels = reinterpret_cast<PixbufInt>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
    static const auto pixelsOf = reinterpret_cast<PixbufPixels>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    static const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // For example a RECT of {10, 20, 110, 70} gives 100 x 50 = 5000 entries, prefilled so that a
    // failure returns them as they are.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFFFF);
    if (!rootWindow || !fromWindow || !rowStride || !channels || !pixelsOf || !unref) return pixels;
    void* pixbuf = fromWindow(rootWindow(), area.left, area.top, width, height);
    if (!pixbuf) return pixels;
    const unsigned char* data = pixelsOf(pixbuf);
    const int stride = rowStride(pixbuf);
    const int step = channels(pixbuf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows advance by the pixbuf's stride, which may exceed width times channels, and
            // pixels by the channel count, so a fourth byte is skipped and the first three are
            // taken as red, green and blue.
            const unsigned char* p = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * step;
            pixels[static_cast<size_t>(y) * width + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    // Drops the reference the pixbuf was made with.
    unref(pixbuf);
    return pixels;
}

} // namespace win32::wx::test
