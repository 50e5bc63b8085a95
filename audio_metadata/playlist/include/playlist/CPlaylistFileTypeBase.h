#pragma once
// The common part of the six playlist file types: a name and a list of
// extensions; each format adds how it opens and saves its playlists.

#include <initializer_list>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/IPlaylistFileType.h"

namespace playlist {

class CPlaylistFileTypeBase : public peru::CObject, public virtual IPlaylistFileType {
public:
    CPlaylistFileTypeBase(const peru::String& name, std::initializer_list<const char*> extensions);

    bool supportsExtension(const peru::String& extension) const override;
    peru::P<peru::IArray> getExtensionList() const override;

    // peru::IFileType: no icon, the name, the extensions, no application.
    peru::P<peru::IURI> getIconURI() override;
    peru::String getDescription() override;
    peru::P<peru::IEnum> getExtensions() override;
    peru::String getApplicationName() override;
    peru::P<peru::IURI> getExecutableURI() override;

private:
    peru::String m_name;
    peru::P<peru::CArray> m_extensions;
};

} // namespace playlist
