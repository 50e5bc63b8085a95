/*
 * Registers the standard wxWidgets image handlers with wxImage, one per bitmap type, skipping each
 * type that already has a handler so that existing registrations stay in place.
 */
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imaggif.h>
#include <wx/imagiff.h>
#include <wx/imagjpeg.h>
#include <wx/imagpcx.h>
#include <wx/imagpng.h>
#include <wx/imagpnm.h>
#include <wx/imagtga.h>
#include <wx/imagtiff.h>
#include <wx/imagxpm.h>

#include "wxutil/bitmapHelpers.h"

namespace wxutil {

namespace {

// The lookup is by bitmap type, not handler class, so a handler of any class already registered
// for the type is kept; a newly created handler is handed to wxImage's handler list, which owns it
// from then on.
template <class Handler>
void addIfMissing(wxBitmapType type) {
    if (!wxImage::FindHandler(type)) wxImage::AddHandler(new Handler());
}

} // namespace

// The handlers wxInitAllImageHandlers knows, each added only when missing,
// so that no handler of another module is replaced.
void addMissingImageHandlers() {
    addIfMissing<wxPNGHandler>(wxBITMAP_TYPE_PNG);
    addIfMissing<wxJPEGHandler>(wxBITMAP_TYPE_JPEG);
    addIfMissing<wxTIFFHandler>(wxBITMAP_TYPE_TIFF);
    addIfMissing<wxGIFHandler>(wxBITMAP_TYPE_GIF);
    addIfMissing<wxPNMHandler>(wxBITMAP_TYPE_PNM);
    addIfMissing<wxPCXHandler>(wxBITMAP_TYPE_PCX);
    addIfMissing<wxIFFHandler>(wxBITMAP_TYPE_IFF);
    addIfMissing<wxICOHandler>(wxBITMAP_TYPE_ICO);
    addIfMissing<wxCURHandler>(wxBITMAP_TYPE_CUR);
    addIfMissing<wxANIHandler>(wxBITMAP_TYPE_ANI);
    addIfMissing<wxTGAHandler>(wxBITMAP_TYPE_TGA);
    addIfMissing<wxXPMHandler>(wxBITMAP_TYPE_XPM);
}

} // namespace wxutil
