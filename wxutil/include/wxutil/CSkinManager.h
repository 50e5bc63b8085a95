#pragma once
// Hands out a module's bitmaps by file name: from the module's image folder,
// or the active skin's file for it, scaled on request and cached. Bitmaps
// handed out belong to the manager and live until its caches are emptied.
// GUI thread only.

#include <map>
#include <memory>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "peru/CObject.h"
#include "peru/P.h"
#include "wxutil/ISkinSource.h"

namespace wxutil {

class CSkinManager : public peru::CObject {
public:
    // Makes sure that every image handler of the toolkit is there; handlers
    // stay for the whole process.
    CSkinManager();
    ~CSkinManager() override;

    // Null when the module's folder lacks the file or it cannot be loaded.
    // Without a size (either side below 1) the bitmap as it is, else scaled
    // to exactly that size.
    wxBitmap* getBitmap(const wxString& name, const wxSize& size = wxDefaultSize);
    // Empties the caches.
    void setSkinSource(ISkinSource* skin, const wxString& module);
    // Keeps the caches.
    void setSkinFolder(const wxString& folder) { m_skinFolder = folder; }
    void clearCache();

private:
    wxString m_skinFolder;
    peru::P<ISkinSource> m_skinSource;
    wxString m_skinModule;
    std::map<wxString, std::unique_ptr<wxBitmap>> m_bitmapCache;
};

} // namespace wxutil
