#pragma once
// The loader of the toolkit's catalogs: whatever domain and language the
// toolkit asks for, it answers with the catalog of the wx language manager's
// toolkit texts. It offers no translations of its own to choose from.

#include <wx/arrstr.h>
#include <wx/translation.h>

namespace wxutil {

class CLanguageManager;

class CCatalogLoader : public wxTranslationsLoader {
public:
    // The manager must outlive the loader's use.
    explicit CCatalogLoader(CLanguageManager& manager) : m_manager(manager) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override;
    wxArrayString GetAvailableTranslations(const wxString& domain) const override;

    bool wasAsked() const { return m_asked; }

private:
    CLanguageManager& m_manager;
    bool m_asked = false;
};

} // namespace wxutil
