#pragma once
// The tag service: picks the tag class of a file by its extension and hands
// the tag back open. One process-wide instance (getInstance); its settings
// are fixed at construction, so any thread may use it.
//
//   P<IFileTag> tag = CFileTagFactory::getInstance()->createFileTag(uri);

#include "filetag/IFileTag.h"
#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace filetag {

class CFileTagFactory : public peru::CObject {
public:
    // With createEmptyTags an unknown extension gives a CEmptyFileTag instead
    // of none; an extension that ends with ignoredSuffix (ignoring case) is
    // looked at without it. The process-wide instance keeps the defaults.
    explicit CFileTagFactory(bool createEmptyTags = false, const peru::String& ignoredSuffix = peru::String());

    static peru::P<CFileTagFactory> getInstance();

    // The open tag of the file; null for an extension without a tag class.
    peru::P<IFileTag> createFileTag(const peru::P<peru::IURI>& uri) const;
    // True for the extensions whose tags the cover editor shows (".ape" is not
    // among them although createFileTag makes a tag for it).
    bool isTagFile(const peru::P<peru::IURI>& uri) const;

private:
    peru::String tagExtension(const peru::IURI& uri) const;

    const bool m_createEmptyTags;
    const peru::String m_ignoredSuffix;
};

} // namespace filetag
