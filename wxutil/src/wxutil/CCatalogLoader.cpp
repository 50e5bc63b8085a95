/*
 * Records that the toolkit asked for a catalog and builds it through the manager for the domain
 * alone, whatever the language.
 */
#include "CCatalogLoader.h"

#include "wxutil/CLanguageManager.h"

namespace wxutil {

wxMsgCatalog* CCatalogLoader::LoadCatalog(const wxString& domain, const wxString&) {
    m_asked = true;
    return m_manager.createToolkitCatalog(domain);
}

wxArrayString CCatalogLoader::GetAvailableTranslations(const wxString&) const {
    return wxArrayString();
}

} // namespace wxutil
