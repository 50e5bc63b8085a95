/*
 * Keeps one pixel canvas per top-level window in a process-wide map guarded by a mutex. canvasFor
 * makes or resizes a window's canvas, existingCanvas only looks one up, and forgetCanvas drops the
 * map's reference. Anyone holding a returned shared pointer keeps that canvas alive, even after a
 * resize replaces it in the map.
 */
#include "Canvas.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace win32gdi {

namespace {

struct Canvases {
    std::mutex lock;
    std::map<HWND, std::shared_ptr<Canvas>> byWindow;  // guarded by lock
};

Canvases& canvases() {
    // Never destroyed, so the map stays usable while other static objects are torn down.
    static Canvases* instance = new Canvases;
    return *instance;
}

std::shared_ptr<Canvas> makeCanvas(SIZE size) {
    auto canvas = std::make_shared<Canvas>();
    // Negative sizes give an empty canvas; the stride is 4 bytes per pixel.
    const int width = std::max<LONG>(size.cx, 0);
    const int height = std::max<LONG>(size.cy, 0);
    canvas->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    canvas->surface = Surface{width, height, reinterpret_cast<uint8_t*>(canvas->pixels.data()),
                              static_cast<ptrdiff_t>(width) * 4};
    return canvas;
}

} // namespace

std::shared_ptr<Canvas> canvasFor(HWND topLevel, SIZE size) {
    Canvases& all = canvases();
    std::lock_guard<std::mutex> guard(all.lock);
    // For a window seen the first time, operator[] inserts an empty pointer, which fails the size
    // test below and gets a new canvas.
    std::shared_ptr<Canvas>& canvas = all.byWindow[topLevel];
    if (canvas && canvas->surface.width == size.cx && canvas->surface.height == size.cy) return canvas;
    std::shared_ptr<Canvas> resized = makeCanvas(size);
    if (canvas) {
        // Only the overlap of old and new is copied: going from 100x50 to 80x60 copies 50 rows of
        // 80 pixels into the top-left corner and leaves the rest zero.
        const int width = std::min(canvas->surface.width, resized->surface.width);
        const int height = std::min(canvas->surface.height, resized->surface.height);
        for (int y = 0; y < height; ++y) {
            std::memcpy(resized->surface.row(y), canvas->surface.row(y), static_cast<size_t>(width) * 4);
        }
    }
    canvas = resized;
    return canvas;
}

std::shared_ptr<Canvas> existingCanvas(HWND topLevel) {
    Canvases& all = canvases();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.byWindow.find(topLevel);
    return found == all.byWindow.end() ? nullptr : found->second;
}

void forgetCanvas(HWND topLevel) {
    std::shared_ptr<Canvas> released;
    Canvases& all = canvases();
    std::lock_guard<std::mutex> guard(all.lock);
    auto found = all.byWindow.find(topLevel);
    if (found == all.byWindow.end()) return;
    // Moved out so the canvas is freed when released goes out of scope, which is after guard has
    // unlocked.
    released = std::move(found->second);
    all.byWindow.erase(found);
}

} // namespace win32gdi
