/*
 * Loads icons as RGBA images: themed icons by name through wxArtProvider, and icon files through
 * wxImage. For an ICO file it picks the image whose width is nearest the wanted one. Both loaders
 * silence wx logging and convert through rgbaImageOf.
 */
#include "wxIconLoaders.h"

#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/thread.h>

#include "wxImageConversion.h"

namespace win32::wx {

namespace {

// ICO files hold several sizes: the one nearest to the wanted width.
wxImage nearestIconImage(const wxString& path, int32_t width) {
    // With a count of zero or less the loop never runs and an invalid image is returned.
    int count = wxImage::GetImageCount(path, wxBITMAP_TYPE_ICO);
    wxImage best;
    for (int index = 0; index < count; ++index) {
        wxImage candidate(path, wxBITMAP_TYPE_ICO, index);
        if (!candidate.IsOk()) continue;
        // Strict less-than keeps the earlier of two equally near sizes: wanting 24 from 16 then 32
        // keeps 16.
        if (!best.IsOk() || std::abs(candidate.GetWidth() - width) < std::abs(best.GetWidth() - width)) best = candidate;
    }
    return best;
}

} // namespace

peru::P<peru::gui::IRGBAImage> loadThemeIcon(const std::vector<std::string>& names, int32_t width, int32_t height) {
    // The art provider is used only on the main thread; other threads get null.
    if (!wxIsMainThread()) return nullptr;
    wxLogNull quiet;
    for (const std::string& name : names) {
        wxBitmap bitmap = wxArtProvider::GetBitmap(wxString::FromUTF8(name.data(), name.size()), wxART_OTHER,
                                                   wxSize(width, height));
        if (!bitmap.IsOk()) continue;
        wxImage image = bitmap.ConvertToImage();
        // Rescaled only when both wanted sizes are positive and the provider's size differs.
        if (width > 0 && height > 0 && (image.GetWidth() != width || image.GetHeight() != height)) {
            image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
        }
        peru::P<peru::gui::CRGBAImage> rgba = rgbaImageOf(image);
        // A failed conversion moves on to the next name.
        if (rgba) return rgba;
    }
    return nullptr;
}

// Only the width guides the choice among an ICO's images; the height is not used.
peru::P<peru::gui::IRGBAImage> loadIconFile(const std::string& path, int32_t width, int32_t) {
    wxLogNull quiet;
    wxString file = wxString::FromUTF8(path.data(), path.size());
    wxImage image;
    if (wxImage::FindHandler(wxBITMAP_TYPE_ICO) && wxImage::CanRead(file) &&
        wxImage::GetImageCount(file, wxBITMAP_TYPE_ICO) > 0) {
        image = nearestIconImage(file, width);
    }
    // When no ICO image was chosen, any format is tried; a failed load leaves the image invalid
    // and rgbaImageOf returns null.
    if (!image.IsOk()) image.LoadFile(file, wxBITMAP_TYPE_ANY);
    return rgbaImageOf(image);
}

} // namespace win32::wx
