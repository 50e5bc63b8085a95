// The tag service.

#include "filetag/CFileTagFactory.h"

#include "filetag/CEmptyFileTag.h"
#include "filetag/apetag/CAPETag.h"
#include "filetag/flactag/CFLACTag.h"
#include "filetag/id3tag/CID3Tag.h"
#include "filetag/mp4tag/CMP4Tag.h"
#include "filetag/oggtag/COGGTag.h"
#include "filetag/opustag/COPUSTag.h"
#include "filetag/rifftag/CRIFFTag.h"
#include "filetag/wmatag/CWMATag.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace filetag {

namespace {

using TagMaker = peru::P<IFileTag> (*)(const peru::P<peru::IURI>&);

// Adapts each tag class's constructor to the single TagMaker signature, so one table can hold
// every class; the file and line handed to createObject are those of this template, not of the
// caller.
template <class T>
peru::P<IFileTag> make(const peru::P<peru::IURI>& uri) {
    return peru::createObject<T>(__FILE__, __LINE__, uri);
}

struct TagClassRow {
    const char* extension;
    TagMaker maker;
};

// Searched from the top and the first case-insensitive match wins, so ".MP3" finds the CID3Tag
// row. Several extensions share a class: ".wma" and ".asf" both make a CWMATag, and ".mp4", ".m4a"
// and ".aac" all make a CMP4Tag.
const TagClassRow TAG_CLASSES[] = {
    {".mp3", &make<id3tag::CID3Tag>},    {".wav", &make<rifftag::CRIFFTag>},
    {".flac", &make<flactag::CFLACTag>}, {".ogg", &make<oggtag::COGGTag>},
    {".opus", &make<opustag::COPUSTag>}, {".wma", &make<wmatag::CWMATag>},
    {".asf", &make<wmatag::CWMATag>},    {".mp4", &make<mp4tag::CMP4Tag>},
    {".m4a", &make<mp4tag::CMP4Tag>},    {".aac", &make<mp4tag::CMP4Tag>},
    {".ape", &make<apetag::CAPETag>},
};

// isTagFile checks this list, not TAG_CLASSES. ".ape" appears only in TAG_CLASSES, so
// createFileTag builds a CAPETag for an .ape file even though isTagFile reports false for it.
const char* const TAG_FILE_EXTENSIONS[] = {".mp3", ".wav", ".flac", ".ogg", ".opus",
                                           ".wma", ".asf", ".mp4", ".aac", ".m4a"};

} // namespace

CFileTagFactory::CFileTagFactory(bool createEmptyTags, const peru::String& ignoredSuffix)
    : m_createEmptyTags(createEmptyTags), m_ignoredSuffix(ignoredSuffix) {}

peru::P<CFileTagFactory> CFileTagFactory::getInstance() {
    return peru::getGlobalObject<CFileTagFactory>();
}

// Cuts m_ignoredSuffix off the end of the extension; the match ignores case, and the cut uses the
// suffix's length. For example, with suffix "~" the extension ".mp3~" (length 5) becomes
// substring(0, 4), which is ".mp3". An empty suffix, or an extension without it, is returned
// unchanged.
peru::String CFileTagFactory::tagExtension(const peru::IURI& uri) const {
    const peru::String extension = uri.getExtension();
    if (m_ignoredSuffix->isEmpty() || !extension->endsWithIgnoreCase(m_ignoredSuffix)) return extension;
    return extension.substring(0, extension->getLength() - m_ignoredSuffix->getLength());
}

peru::P<IFileTag> CFileTagFactory::createFileTag(const peru::P<peru::IURI>& uri) const {
    // A null URI gives a null tag even when empty tags are wanted, so the CEmptyFileTag fallback
    // is never reached.
    if (!uri) return nullptr;
    const peru::String extension = tagExtension(*uri);
    peru::P<IFileTag> tag;
    for (const TagClassRow& row : TAG_CLASSES) {
        if (extension->equalsIgnoreCase(row.extension, 0, -1)) {
            tag = row.maker(uri);
            break;
        }
    }
    // A CEmptyFileTag stands in only for an unknown extension and only when the factory was built
    // with createEmptyTags; otherwise an unknown extension gives null.
    if (!tag && m_createEmptyTags) tag = peru::createObject<CEmptyFileTag>(__FILE__, __LINE__);
    // Any tag that comes back has had open called on it. The isOpen check keeps a tag that its
    // construction already opened from being opened a second time.
    if (tag && !tag->isOpen()) tag->open();
    return tag;
}

bool CFileTagFactory::isTagFile(const peru::P<peru::IURI>& uri) const {
    if (!uri) return false;
    const peru::String extension = tagExtension(*uri);
    for (const char* known : TAG_FILE_EXTENSIONS) {
        if (extension->equalsIgnoreCase(known, 0, -1)) return true;
    }
    return false;
}

} // namespace filetag
