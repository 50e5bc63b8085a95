#pragma once
// A PNG file of one colour, written by cairo (an independent writer) for
// the loaders to read.

#include <cairo.h>

#include <string>

namespace win32test {

inline bool writeSolidPng(const std::string& path, int width, int height, double red, double green, double blue) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written;
}

} // namespace win32test
