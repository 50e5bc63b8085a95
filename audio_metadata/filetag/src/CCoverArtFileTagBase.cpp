// The shared part of the tag classes.

#include "filetag/CCoverArtFileTagBase.h"

#include <cstdio>

#include <taglib/tag.h>
#include <taglib/tfile.h>

#include "filetag/memoryBlocks.h"
#include "peru/CMimeTypeTable.h"
#include "peru/ILogManager.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "tagText.h"

namespace filetag {

// Keeps a clone rather than the caller's object, so later changes to that URI do not move this
// tag; a null URI stays null.
CCoverArtFileTagBase::CCoverArtFileTagBase(const peru::P<peru::IURI>& uri, const char* component)
    : m_uri(uri ? uri->clone() : nullptr), m_component(component) {}

CCoverArtFileTagBase::~CCoverArtFileTagBase() = default;

bool CCoverArtFileTagBase::isOpen() {
    return m_file != nullptr;
}

void CCoverArtFileTagBase::open() {
    // A second open keeps the existing file object, and with it any unsaved changes.
    if (m_file) return;
    m_file = createFile(uriToTagFileName(m_uri.get()));
    // Must follow createFile: subclasses take their tag pointers out of the new file object, which
    // m_file holds by now.
    attachTags();
}

void CCoverArtFileTagBase::close() {
    if (!m_file) return;
    // Runs before the reset so subclass pointers into the file object are forgotten before it is
    // destroyed; afterwards they would dangle.
    detachTags();
    m_file.reset();
}

peru::P<peru::IURI> CCoverArtFileTagBase::getURI() {
    return m_uri;
}

void CCoverArtFileTagBase::save() {
    // A closed tag has nothing to write and logs nothing.
    if (!m_file) return;
    if (saveFile()) {
        // TagLib writes through a stdio stream of its own and leaves the last
        // bytes in its buffer until the file object goes; other readers of
        // the file would meet a half-written tag while this one stays open.
        fflush(nullptr);
        return;
    }
    // The interface reports nothing, so a read-only or vanished file would
    // lose its tag without a trace; the log keeps one.
    peru::getLogManager()->logWarning(
        m_component, peru::String("Could not save the tag of ") +
                         peru::stringFromUTF8(uriToTagFileName(m_uri.get()).c_str()));
}

peru::String CCoverArtFileTagBase::readTagField(const TagLib::Tag* tag, GenericField field) {
    if (!tag) return peru::String();
    switch (field) {
        case GenericField::TITLE:
            return tagTextToString(tag->title());
        case GenericField::ARTIST:
            return tagTextToString(tag->artist());
        case GenericField::ALBUM:
            return tagTextToString(tag->album());
        case GenericField::GENRE:
            return tagTextToString(tag->genre());
        case GenericField::COMMENT:
            return tagTextToString(tag->comment());
    }
    // Reached only for a value outside the enum, which no case matches; it keeps the function from
    // ending without a result.
    return peru::String();
}

void CCoverArtFileTagBase::writeTagField(TagLib::Tag* tag, GenericField field, const peru::String& text) {
    if (!tag) return;
    // Converted once, before the switch, so every branch writes the same TagLib text.
    const TagLib::String value = stringToTagText(text);
    switch (field) {
        case GenericField::TITLE:
            return tag->setTitle(value);
        case GenericField::ARTIST:
            return tag->setArtist(value);
        case GenericField::ALBUM:
            return tag->setAlbum(value);
        case GenericField::GENRE:
            return tag->setGenre(value);
        case GenericField::COMMENT:
            return tag->setComment(value);
    }
}

peru::String CCoverArtFileTagBase::readGenericField(GenericField field) {
    // genericTag is null while closed, so readTagField then gives the empty text that the
    // interface promises for a tag that is not open.
    return readTagField(genericTag(), field);
}

void CCoverArtFileTagBase::writeGenericField(GenericField field, const peru::String& text) {
    writeTagField(genericTag(), field, text);
}

void CCoverArtFileTagBase::setMemoryManager(const peru::P<peru::IMemoryManager>& manager) {
    m_memoryManager = manager;
}

peru::P<peru::CMimeType> CCoverArtFileTagBase::pictureMimeType(const peru::IURI& picture) {
    // The table is keyed by the extension in UTF-8; its answer becomes the text of the CMimeType.
    const std::string mimeText = peru::CMimeTypeTable().getMimeType(toUTF8(picture.getExtension()));
    return peru::createObject<peru::CMimeType>(__FILE__, __LINE__, peru::stringFromUTF8(mimeText.c_str()));
}

void CCoverArtFileTagBase::addCoverArtFromURI(const peru::P<peru::IURI>& picture, int type) {
    // Resolving the MIME type first means an unknown extension fails before any picture bytes are
    // read.
    const peru::P<peru::CMimeType> mimeType = pictureMimeType(*picture);
    // An empty picture file loads as a null block, which addCoverArt ignores.
    addCoverArt(loadURIToMemoryBlock(picture.get(), m_memoryManager.get()), *mimeType, type);
}

} // namespace filetag
