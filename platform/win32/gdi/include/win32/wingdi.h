/*
 * Declares the drawing part of the subset under Windows' names and signatures. A caller gets or
 * creates a device context and selects pens, brushes, fonts, bitmaps or a clip region into it. It
 * then draws, puts the old selections back, and releases or deletes the context. Drawing objects
 * are handles made by the Create functions and freed with DeleteObject; icons are freed with
 * DestroyIcon. Bitmaps are the shared pixel store: a memory context draws into the bitmap selected
 * into it, and BitBlt, StretchBlt and AlphaBlend copy pixels between contexts.
 */
#pragma once
// Drawing of our Win32 subset: device contexts over 32-bit DIBs and the
// top-level window canvases, drawing objects, the GDI rasteriser with its
// pixel rules, text through Pango, regions and clipping, icons and the
// drawing functions of USER (FillRect, DrawTextW, DrawEdge ...). No display
// is needed. Text is drawn with grey anti-aliasing only.

#include <win32/types.h>
#include <win32/winuser.h>

// Drawing object kinds (GetObjectType).
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
// GetObjectType tells a memory context (OBJ_MEMDC) apart from a window or screen context (OBJ_DC).
inline constexpr DWORD OBJ_MEMDC = 10;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
// With NULL_BRUSH selected, Rectangle, Ellipse and Polygon draw only their outline.
inline constexpr int NULL_BRUSH = 5;
// An alias: the same stock object as NULL_BRUSH.
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
// With NULL_PEN selected, shapes are filled without an outline.
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// System colours.
inline constexpr int COLOR_SCROLLBAR = 0;
// These indices are what GetSysColor and GetSysColorBrush take.
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;
// The 3D names are aliases of the button colours, not entries of their own.
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// Pens and brushes.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
// Masking a pen style with this keeps its low four bits, the PS_ style.
inline constexpr int PS_STYLE_MASK = 0x0000000F;
// BS_ values go in LOGBRUSH.lbStyle.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;

// A pen's logical description; only lopnWidth.x holds the width.
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

// lbHatch is read only for BS_HATCHED; for BS_NULL the colour does not matter either.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// Fonts.
inline constexpr int LF_FACESIZE = 32;
// Weights run from 0 (any weight) to 900.
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
// Family values sit in the high four bits and combine with a pitch value in lfPitchAndFamily, for
// example FF_SWISS | VARIABLE_PITCH = 0x22.
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// A negative lfHeight asks for a character height, a positive one for a cell height, and 0 for a
// default height.
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The name ends with a zero, so it holds at most 31 characters.
    WCHAR lfFaceName[LF_FACESIZE];
};

// Metrics of the font selected into a context; tmHeight is tmAscent + tmDescent.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// Bitmaps and DIBs. Only 32 bits per pixel (and 1 for CreateBitmap masks);
// a DIB section's pixels are B, G, R, A bytes, the layout of cairo's ARGB32.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes per row: width * 4 at 32 bits per pixel, for example 400 for a width of 100.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    // The caller sets biSize to sizeof(BITMAPINFOHEADER).
    DWORD biSize;
    LONG biWidth;
    // Negative for a top-down bitmap, positive for bottom-up.
    LONG biHeight;
    WORD biPlanes;
    // 32 for a DIB section, as the note above requires.
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// bmiColors is declared with one entry; 32-bit pixels need no colour table.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// GetObjectW fills this for a DIB section when the buffer is large enough for it.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;

// Raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// SRCPAINT ORs the source into the destination, SRCAND ANDs it and SRCINVERT XORs it. PATCOPY and
// PATINVERT use the selected brush, and DSTINVERT inverts the destination. BLACKNESS and WHITENESS
// use neither source nor brush.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// AlphaBlend.
inline constexpr BYTE AC_SRC_OVER = 0x00;
// In AlphaFormat this makes AlphaBlend use each source pixel's own alpha.
inline constexpr BYTE AC_SRC_ALPHA = 0x01;

// BlendOp is AC_SRC_OVER and BlendFlags is 0. SourceConstantAlpha 255 leaves the source as it is,
// while 128 halves every source contribution.
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

// Background modes, mapping modes, text alignment, stretching.
inline constexpr int TRANSPARENT = 1;
// OPAQUE fills behind text with the SetBkColor colour; TRANSPARENT leaves the background as it is.
inline constexpr int OPAQUE = 2;
inline constexpr int MM_TEXT = 1;
inline constexpr UINT TA_NOUPDATECP = 0;
// With TA_UPDATECP, text starts at the current position and moves it along.
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// TA_CENTER is 6 = 2 | 4, so it shares a bit with TA_RIGHT. Test the horizontal choice by masking
// with TA_CENTER and comparing, not by one bit.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
// TA_BASELINE is 24 = 8 | 16, so it shares a bit with TA_BOTTOM, in the same way.
inline constexpr UINT TA_BASELINE = 24;
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
// Polygon fill modes: ALTERNATE fills areas crossed an odd number of times, and WINDING fills
// every area with a nonzero winding count.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// ExtTextOutW options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
// ETO_OPAQUE fills rect with the background colour; ETO_CLIPPED keeps the text inside rect.
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Regions.
inline constexpr int ERROR = 0;
// Region and clip calls answer one of these kinds; ERROR (0) means failure.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
// CombineRgn modes: intersection, union, symmetric difference, source1 without source2, and a copy
// of source1.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// GetDeviceCaps.
inline constexpr int TECHNOLOGY = 2;
// HORZSIZE and VERTSIZE are in millimetres, HORZRES and VERTRES in pixels.
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
// Dots per inch, horizontally and vertically.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SHADEBLENDCAPS = 120;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int RC_BITBLT = 1;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_STRETCHBLT = 0x0800;
// Bits of the SHADEBLENDCAPS answer.
inline constexpr int SB_CONST_ALPHA = 0x00000001;
inline constexpr int SB_PIXEL_ALPHA = 0x00000002;
inline constexpr int SB_PREMULT_ALPHA = 0x00000004;

// DrawTextW.
inline constexpr UINT DT_TOP = 0x00000000;
// DT_TOP and DT_LEFT are 0, the defaults, so they cannot be tested as bits.
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
// DT_VCENTER and DT_BOTTOM take effect only with DT_SINGLELINE.
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
// DT_CALCRECT only measures: it fits rect to the text and draws nothing.
inline constexpr UINT DT_CALCRECT = 0x00000400;
// Without DT_NOPREFIX, & underlines the next character and && draws one &.
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// DrawEdge.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
// Each EDGE_ value combines one outer and one inner border; EDGE_ETCHED, for example, is a sunken
// outer line with a raised inner one.
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
// All four sides: 0x000F.
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_SOFT = 0x1000;
// BF_ADJUST shrinks rect by the width of the border drawn.
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;

// Icons.
struct ICONINFO {
    // TRUE for an icon; FALSE for a cursor, whose hotspot fields then apply.
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
// DI_MASK | DI_IMAGE.
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
// Deletes contexts made by CreateCompatibleDC; those from GetDC or GetWindowDC go back through
// ReleaseDC instead.
BOOL DeleteDC(HDC dc);
// A null window gives a context of the (headless) screen, good for
// measuring and for GetDeviceCaps; drawing on it goes nowhere.
HDC GetDC(HWND window);
// Covers the whole window, the non-client area included, while GetDC covers the client area only.
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Answers a level; RestoreDC with that level, or -1 for the latest, brings back the selections,
// colours, modes and clipping.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDC);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// Under MM_TEXT, device = logical - window origin + viewport origin. With a window origin of (10,
// 0) and a viewport origin of (0, 5), the logical point (15, 15) maps to device (5, 20).
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
// Both convert count points in place.
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
// type is OBJ_PEN, OBJ_BRUSH, OBJ_FONT or OBJ_BITMAP.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point);
int GetDeviceCaps(HDC dc, int index);

// Objects.
HGDIOBJ GetStockObject(int index);
// Answers the object of the same kind that it replaced; select that back before deleting the one
// selected now.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// A selected object stays usable by its contexts until they let it go.
BOOL DeleteObject(HGDIOBJ object);
// With a null buffer it answers the size it needs; otherwise it fills the buffer with a LOGPEN,
// LOGBRUSH, LOGFONTW, BITMAP or DIBSECTION.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// A width of 0 draws lines one pixel wide.
HPEN CreatePen(int style, int width, COLORREF colour);
HFONT CreateFontIndirectW(const LOGFONTW* font);
// Takes the LOGFONTW fields as separate arguments, in field order.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Writes the address of the pixels into *bits for direct access. A negative biHeight puts row 0 at
// the top.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// With bits null it fills in only info; otherwise it copies lines rows from scan start and answers
// the number of rows copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// System colours (a fixed Windows 10 palette).
DWORD GetSysColor(int index);
// Answers a stock brush, which is not deleted.
HBRUSH GetSysColorBrush(int index);

// Drawing. Rectangles exclude their right and bottom edges; a line excludes
// its end point.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Draws a border one pixel wide just inside rect.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// LineTo draws from the current position up to, but not including, (x, y), then moves there;
// MoveToEx(0, 0) and then LineTo(3, 0) set pixels 0, 1 and 2.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC dc, int x, int y);
// Outlines with the pen and fills with the brush. Rectangle(0, 0, 3, 2) covers x 0 to 2 and y 0 to
// 1, six pixels.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Closes the outline by itself and fills by the SetPolyFillMode mode.
BOOL Polygon(HDC dc, const POINT* points, int count);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
// Drawn with XOR, so a second identical call erases it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
// Scales by the mode set with SetStretchBltMode.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
// Premultiplied source pixels with AC_SRC_ALPHA; the source rectangle must
// lie inside the source bitmap.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);

// Text.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// dx gives each character's advance; null uses the font's own advances.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
// count -1: up to the terminating zero. Answers the height of the text.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
// Measures with the font selected into the context.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Font enumeration. The installed faces are fontconfig's; every face is
// reported once per family name with its regular style (no per-charset
// entries). lfFaceName empty lists every family; otherwise only families of
// that name (case-insensitive). The callback's first argument is an
// ENUMLOGFONTEXW, its second a TEXTMETRICW; the enumeration stops when it
// returns 0, and the last value it returned is the result (1 when none ran).
struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[64];
    WCHAR elfStyle[LF_FACESIZE];
    WCHAR elfScript[LF_FACESIZE];
};
// Passed as fontType for the outline faces.
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);
int EnumFontFamiliesExW(HDC dc, LOGFONTW* font, FONTENUMPROCW callback, LPARAM data, DWORD flags);


// Regions and clipping.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// destination must already exist and may also be one of the sources; the answer is its kind.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int GetRgnBox(HRGN region, LPRECT rect);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
// A null region removes the clip region.
int SelectClipRgn(HDC dc, HRGN region);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT rect);
// 1 and a copy in region when the context has a clip region, 0 without one.
int GetClipRgn(HDC dc, HRGN region);
// Meta regions are not used: always 0 ("none").
int GetMetaRgn(HDC dc, HRGN region);

// Icons.
HICON CreateIconIndirect(ICONINFO* info);
// The bitmaps written into info are new ones; the caller deletes them.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
// A width or height of 0 uses the icon's own size unless DI_DEFAULTSIZE is given.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
