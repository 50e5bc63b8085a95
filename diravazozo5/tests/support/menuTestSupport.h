#pragma once
// Helpers of the menu tests: pinned fonts and a 96 dpi screen, a temporary
// folder that holds a small test skin (SVG and PNG pictures written by the
// test), a settings element parsed from text, and the stepped clock.

#include <cairo.h>
#include <tinyxml.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <win32/win32core.h>
#include <win32/winuser.h>

#include "gdiTestEnvironment.h"
#include "peru/String.h"
#include "peru/createObject.h"
#include "peru/gui/IImageManager.h"
#include "peru/gui/format/mng/CMNGLoader.h"
#include "peru/gui/format/svg/CSvgLoader.h"
#include "peru/stringConv.h"

namespace menutest {

// The image loaders the program registers at start: PNG and SVG.
inline const bool imageLoadersRegistered = [] {
    auto manager = peru::getGlobalObject<peru::gui::IImageManager>();
    manager->registerLoader(peru::createObject<peru::gui::format::mng::CMNGLoader>(__FILE__, __LINE__).get());
    manager->registerLoader(peru::createObject<peru::gui::format::svg::CSvgLoader>(__FILE__, __LINE__).get());
    return true;
}();

inline peru::String text(const std::string& utf8) { return peru::stringFromUTF8(utf8.c_str()); }

inline std::string utf8(const peru::String& string) {
    return static_cast<const char*>(peru::toUTF8String(string).getData());
}

// A fresh folder below /tmp, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        char pattern[] = "/tmp/diravazozo5-testXXXXXX";
        if (mkdtemp(pattern)) m_path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string pathOf(const std::string& name) const { return m_path + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream file(pathOf(name), std::ios::binary | std::ios::trunc);
        file << bytes;
        return pathOf(name);
    }

private:
    std::string m_path;
};

// An SVG document of the size with one rectangle of the colour over all of
// it (fill "#rrggbb").
inline std::string filledSvg(int width, int height, const std::string& fill) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" fill=\"" + fill + "\"/></svg>";
}

// A PNG of one colour with a square of the opposite colour in the middle
// (or a one-pixel frame of a darker shade), written by cairo (an
// independent writer).
inline std::string writePng(const TemporaryFolder& folder, const std::string& name, int width, int height,
                            double red, double green, double blue, bool framed = false) {
    const std::string path = folder.pathOf(name);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    if (framed) {
        cairo_set_source_rgb(cr, red * 0.6, green * 0.6, blue * 0.6);
        cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else {
        cairo_set_source_rgb(cr, 1 - red, 1 - green, 1 - blue);
        cairo_rectangle(cr, width / 4, height / 4, width / 2, height / 2);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
    return path;
}

// A settings element parsed from XML text; the document lives as long.
class SettingsElement {
public:
    explicit SettingsElement(const std::string& xml) { m_document.Parse(xml.c_str()); }
    const TiXmlElement* element() const { return m_document.RootElement(); }

private:
    TiXmlDocument m_document;
};

inline std::atomic<ULONGLONG> fakeNow{1000000};
inline ULONGLONG fakeTicks() { return fakeNow.load(); }

// The layer's clock, stepped by the test, for the object's lifetime.
struct FakeClock {
    FakeClock() {
        fakeNow = 1000000;
        win32core::setTickSource(&fakeTicks);
    }
    ~FakeClock() { win32core::setTickSource(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    void advance(ULONGLONG ms) {
        fakeNow += ms;
        win32core::wakeAllThreads();
    }
};

// A visible top-level window of a plain class, the parent of menus in tests.
inline HWND testTopLevel(RECT rect) {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.lpszClassName = u"diravazozo5test.Frame";
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, u"diravazozo5test.Frame", u"", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

// Takes and dispatches every message the queue has now.
inline void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace menutest
