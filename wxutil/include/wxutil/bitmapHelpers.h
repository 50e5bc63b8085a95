#pragma once
// Bitmaps for the wx controls, editors and players: texts with a halo or a
// shadow, rounded corners, conversions to and from the framework's RGBA
// images, thumbnails through the framework's image loader, scaling and
// fitting, alpha limits, toolbar tools and the window icon. GUI thread only.
// Functions that return wxBitmap* allocate it; the caller deletes it.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/toolbar.h>

#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/gui/IImage.h"
#include "peru/gui/IRGBAImage.h"

class wxTopLevelWindow;

namespace wxutil {

// Adds every image handler of the toolkit that is not there yet. Handlers
// serve the whole process and are removed only by the toolkit's shutdown.
void addMissingImageHandlers();

// The font the text bitmaps draw with. wxGTK fonts have no quality field:
// the text is drawn as usual and the bitmaps make their masks two-valued.
wxFont makeNonAntialiasedFont(const wxFont& font);

// The text with a one-pixel halo, transparent elsewhere and never more opaque
// than maxAlpha; 2 pixels wider and higher than the text. Black text in a
// light grey halo unless colours are given.
wxBitmap* createOutlinedTextBitmap(const wxFont& font, unsigned char maxAlpha, const wxString& text);
wxBitmap* createOutlinedTextBitmap(const wxFont& font, unsigned char maxAlpha, const wxString& text,
                                   const wxColour& textColour, const wxColour& haloColour);
// The text alone in the colour, never more opaque than maxAlpha.
wxBitmap* createTextBitmap(const wxFont& font, const wxColour& colour, unsigned char maxAlpha, const wxString& text);
// The text with 5 pixels of room around it, and a blurred shadow of it in the
// shadow colour whose alpha is the text's times the strength.
void createTextAndShadowBitmaps(const wxFont& font, const wxString& text, const wxColour& textColour,
                                const wxColour& shadowColour, double shadowStrength, wxBitmap** textBitmap,
                                wxBitmap** shadowBitmap);

// The bitmap transparent outside a rounded rectangle over its whole area.
wxBitmap* roundBitmapCorners(const wxBitmap& bitmap, double radius);
// The image at exactly the size; small sizes are loaded larger (four times
// below 20, twice below 100) and scaled down. Null for a size below 1 and for
// an image that cannot be loaded.
wxBitmap* loadScaledBitmap(const peru::IURI& image, int width, int height);
// Null for a null or invalid bitmap.
peru::P<peru::gui::IRGBAImage> toRGBAImage(const wxBitmap* bitmap);
// Null for a null image or one that cannot be converted.
wxBitmap* toWxBitmap(const peru::gui::IImage* image);
// A black bitmap with the alpha everywhere; null for a size below 1.
wxBitmap* createAlphaBitmap(int width, int height, unsigned char alpha);
// The bitmap drawn over the background colour.
wxBitmap flattenBitmap(const wxBitmap& bitmap, const wxColour& background);
// A landscape bitmap scaled to the width, a portrait one to the height, when
// it is larger; a bitmap that would lose a whole side gives wxNullBitmap.
wxBitmap scaleBitmapToFit(wxBitmap bitmap, int maxWidth, int maxHeight);
// The image scaled to fit the container and centred in it; empty when any
// size is below 1.
wxRect fitRect(const wxSize& image, const wxSize& container);
wxRect fitRect(int imageWidth, int imageHeight, int containerWidth, int containerHeight);
// Gives the image an alpha plane and limits it to maxAlpha.
void limitAlpha(wxImage& image, unsigned char maxAlpha);
// Scales the image with the framework's RGBA scaler; a size below 1 leaves it.
void scaleImage(wxImage& image, const wxSize& size);

// A tool whose normal and disabled bitmaps have the toolbar's size and are
// flattened on its background; without a disabled bitmap the normal one in
// grey. The adjusted normal bitmap replaces the caller's. Null without a
// toolbar.
wxToolBarToolBase* addToolWithBitmaps(wxToolBarBase* toolbar, int id, const wxString& label, wxBitmap* bitmap,
                                      const wxBitmap* disabledBitmap, const wxString& accelerator,
                                      wxItemKind kind);
// The program's icon file, the program file's path followed by ".png".
wxString getExecutableIconPath();
// Gives the window the program's icon, read through the framework's icon
// factory; a program without an icon file leaves the window as it is.
void setExecutableIcon(wxTopLevelWindow* window);

} // namespace wxutil
