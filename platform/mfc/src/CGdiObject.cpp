// The drawing objects: CGdiObject, CFont, CBitmap and CRgn.

#include <mfc/afxwin.h>

#include <algorithm>
#include <cstdlib>

#include "afxState.h"

// Any handle still held is deleted, so call Detach first to keep the GDI object alive.
CGdiObject::~CGdiObject() { DeleteObject(); }

// Wraps a foreign handle in a wrapper that the thread state owns, kept in a multimap because one
// handle may have wrappers of several classes. isOfClass picks an existing wrapper of the wanted
// class, so repeated calls return the same object; otherwise make builds a new one that takes the
// handle. A null handle gives null.
CGdiObject* afxKeepTemporaryGdiObject(HGDIOBJ object, CGdiObject* (*make)(), bool (*isOfClass)(const CGdiObject*)) {
    if (!object) return nullptr;
    auto& temporaries = afxThreadState().temporaryGdiObjects;
    auto [first, last] = temporaries.equal_range(object);
    for (auto it = first; it != last; ++it) {
        if (isOfClass(it->second.get())) return it->second.get();
    }
    std::unique_ptr<CGdiObject> made(make());
    made->m_hObject = object;
    return temporaries.emplace(object, std::move(made))->second.get();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return afxTemporaryGdiObject<CGdiObject>(object); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
    // A null handle from a failed creation call makes every Create method return FALSE, and so
    // does an object that already holds a handle.
    if (!object || m_hObject) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach runs first, so the member is null whether or not deletion succeeds.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObjectW(m_hObject, size, buffer); }

BOOL CGdiObject::CreateStockObject(int index) { return Attach(GetStockObject(index)); }

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCWSTR faceName) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc) {
    LOGFONTW font{};
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = pointSize;
    // At most LF_FACESIZE - 1 units are copied, so the zeroed structure keeps its terminator;
    // lfHeight carries tenths of a point here.
    for (int i = 0; faceName && faceName[i] && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = faceName[i];
    return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* font, CDC* dc) {
    // Without a CDC, the screen DC is borrowed and released right after the measurement.
    HDC context = dc ? dc->m_hAttribDC : ::GetDC(nullptr);
    LOGFONTW scaled = *font;
    // Tenths of a point to pixels of the context.
    scaled.lfHeight = -std::abs(MulDiv(::GetDeviceCaps(context, LOGPIXELSY), font->lfHeight, 720));
    if (!dc) ::ReleaseDC(nullptr, context);
    return CreateFontIndirect(&scaled);
}

int CFont::GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(static_cast<WORD>(id))); }

BOOL CBitmap::LoadBitmap(LPCWSTR name) { return Attach(::LoadBitmapW(AfxGetResourceHandle(), name)); }

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    // A null CRgn passes a null region handle.
    return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
    // A null region compares unequal.
    return other && ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->m_hObject));
}
