// ASF pictures as independent copies.

#include "wmatag/CCoverArt.h"

#include "filetag/coverArtType.h"
#include "mimeCorrection.h"
#include "tagText.h"

namespace filetag::wmatag {

namespace {

// TagLib's copies of a picture share their data, so that a change to one
// would reach the tag; this copy has its own.
TagLib::ASF::Picture ownCopy(const TagLib::ASF::Picture& picture) {
    TagLib::ASF::Picture copy;
    copy.setMimeType(picture.mimeType());
    copy.setType(picture.type());
    copy.setDescription(picture.description());
    copy.setPicture(picture.picture());
    return copy;
}

} // namespace

CCoverArt::CCoverArt(const TagLib::ASF::Picture& picture, peru::IMemoryManager* manager)
    : m_picture(ownCopy(picture)), m_memoryManager(manager) {
    // The MIME type is checked against the picture bytes only once, at construction; a null result
    // leaves the stored type as it is.
    const peru::String corrected = correctedMimeType(m_picture.mimeType(), m_picture.picture(), manager);
    if (corrected->isNull()) return;
    // Only the copy's MIME type changes; isCorrected reports this flag, which a later setMimeType
    // does not reset.
    m_mimeTypeCorrected = true;
    m_picture.setMimeType(stringToTagText(corrected));
}

peru::CMimeType CCoverArt::getMimeType() {
    return peru::CMimeType(tagTextToString(m_picture.mimeType()));
}

void CCoverArt::setMimeType(const peru::CMimeType& mimeType) {
    m_picture.setMimeType(stringToTagText(mimeType.toString()));
}

int CCoverArt::getType() {
    // The stored type is the standard picture-type number, mapped back to the framework's
    // numbering; standard 3, for example, gives framework type 0.
    return fromStandardPictureType(int(m_picture.type()));
}

void CCoverArt::setType(int type) {
    m_picture.setType(static_cast<TagLib::ASF::Picture::Type>(toStandardPictureType(type)));
}

peru::P<peru::IMemoryBlock> CCoverArt::getData() {
    // Each call builds a new block copied from the bytes, so a change to it does not reach the
    // picture; empty bytes give a null block.
    return bytesToBlock(m_picture.picture(), m_memoryManager.get());
}

void CCoverArt::setData(const peru::P<peru::IMemoryBlock>& data) {
    // A null or empty block clears the picture bytes, because blockToBytes gives an empty vector
    // for either.
    m_picture.setPicture(blockToBytes(data.get()));
}

unsigned int CCoverArt::getDataSize() {
    // The size comes from the stored bytes without copying them into a block.
    return m_picture.picture().size();
}

} // namespace filetag::wmatag
