#pragma once
// The drawing objects and their handle table. A handle carries the object's
// kind, a table index and a generation, so a deleted object's handle is
// recognised and an object of another kind is never taken for it. Objects
// are shared: a device context keeps what it has selected alive after
// DeleteObject, so nothing draws with freed memory.

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <win32/Region.h>
#include <win32/wingdi.h>

#include "Surface.h"

namespace win32gdi {

enum class Kind : uint32_t { Pen = 1, Brush = 2, Font = 3, Bitmap = 4, Region = 5, DC = 6, Icon = 7 };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    const Kind kind;
};

struct Pen : Object {
    Pen(int s, int w, COLORREF c) : Object(Kind::Pen), style(s), width(w), colour(c) {}
    int style;
    int width;
    COLORREF colour;
};

struct Brush : Object {
    Brush(UINT s, COLORREF c) : Object(Kind::Brush), style(s), colour(c) {}
    UINT style;
    COLORREF colour;
};

struct Font : Object {
    explicit Font(const LOGFONTW& f) : Object(Kind::Font), logFont(f) {}
    LOGFONTW logFont;
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    Surface surface;
    std::vector<uint32_t> pixels;
    int bitsPerPixel = 32;
    bool dibSection = false;
    // A bitmap is selected into one memory context at most.
    bool selected = false;

    // Allocates width x height zeroed pixels, top-down (bottom-up when asked).
    void allocate(int width, int height, bool bottomUp = false);
};

struct RegionObject : Object {
    RegionObject() : Object(Kind::Region) {}
    win32core::Region region;
};

struct Icon : Object {
    Icon() : Object(Kind::Icon) {}
    int width = 0;
    int height = 0;
    // Premultiplied B, G, R, A, top-down.
    std::vector<uint32_t> pixels;
    bool isIcon = true;
    DWORD hotspotX = 0;
    DWORD hotspotY = 0;
};

class ObjectTable {
public:
    static ObjectTable& instance();

    HGDIOBJ add(std::shared_ptr<Object> object, bool stock = false);
    std::shared_ptr<Object> find(HGDIOBJ handle);
    template <class T>
    std::shared_ptr<T> find(HGDIOBJ handle, Kind kind) {
        std::shared_ptr<Object> object = find(handle);
        if (!object || object->kind != kind) return nullptr;
        return std::static_pointer_cast<T>(object);
    }
    // False for an unknown handle; a stock object stays (and answers true).
    bool remove(HGDIOBJ handle);
    bool isStock(HGDIOBJ handle);

private:
    // Whether the handle names a live object, and its slot; m_lock held.
    bool slotOfLocked(HGDIOBJ handle, size_t& index) const;
    struct Slot {
        uint32_t generation = 0;
        bool stock = false;
        std::shared_ptr<Object> object;
    };
    std::mutex m_lock;
    std::vector<Slot> m_slots;         // guarded by m_lock
    // Oldest first, so a freed slot (and its handle's generation) comes back late.
    std::deque<size_t> m_freeSlots;    // guarded by m_lock
};

// A brush handle's colour, including the system colour values (COLOR_* + 1)
// the API accepts wherever a brush goes; nothing for a null or hollow brush.
bool brushColour(HBRUSH brush, COLORREF& colour);

} // namespace win32gdi
