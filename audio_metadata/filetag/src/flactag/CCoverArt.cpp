// FLAC picture blocks in place.

#include "flactag/CCoverArt.h"

#include <taglib/flacpicture.h>

#include "filetag/coverArtType.h"
#include "mimeCorrection.h"
#include "tagText.h"

namespace filetag::flactag {

CCoverArt::CCoverArt(TagLib::FLAC::Picture* picture, peru::IMemoryManager* manager)
    : m_picture(picture), m_memoryManager(manager) {
    // A null result means the stored type is kept. Otherwise the picture block gets the new text,
    // which reaches the file at the next save.
    const peru::String corrected = correctedMimeType(m_picture->mimeType(), m_picture->data(), manager);
    if (corrected->isNull()) return;
    m_mimeTypeCorrected = true;
    m_picture->setMimeType(stringToTagText(corrected));
}

peru::CMimeType CCoverArt::getMimeType() {
    return peru::CMimeType(tagTextToString(m_picture->mimeType()));
}

void CCoverArt::setMimeType(const peru::CMimeType& mimeType) {
    m_picture->setMimeType(stringToTagText(mimeType.toString()));
}

int CCoverArt::getType() {
    // The picture stores standard numbers, which are mapped to this code's types: standard 3 gives
    // type 0, and standard 0 gives type 2.
    return fromStandardPictureType(int(m_picture->type()));
}

void CCoverArt::setType(int type) {
    m_picture->setType(static_cast<TagLib::FLAC::Picture::Type>(toStandardPictureType(type)));
}

peru::P<peru::IMemoryBlock> CCoverArt::getData() {
    // The bytes are copied into a new block, so changes to the block don't reach the picture.
    return bytesToBlock(m_picture->data(), m_memoryManager.get());
}

void CCoverArt::setData(const peru::P<peru::IMemoryBlock>& data) {
    // Replaces the bytes only; the MIME type is not checked again.
    m_picture->setData(blockToBytes(data.get()));
}

unsigned int CCoverArt::getDataSize() {
    return m_picture->data().size();
}

} // namespace filetag::flactag
