// Vorbis comment pictures found again by their key.

#include "oggtag/CCoverArt.h"

#include <vector>

#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

#include "filetag/coverArtType.h"
#include "mimeCorrection.h"
#include "peru/base64.h"
#include "tagText.h"

namespace filetag::oggtag {

CCoverArt::CCoverArt(TagLib::Ogg::XiphComment* comment, const peru::String& key, peru::IMemoryManager* manager)
    : m_picture(std::make_unique<TagLib::FLAC::Picture>()), m_comment(comment), m_memoryManager(manager) {
    const std::string keyText = toUTF8(key);
    // The key is decoded from Base64 back into a rendered picture block, which is parsed into this
    // object's own picture.
    const peru::P<peru::IMemoryBlock> block = peru::base64Decode(keyText.data(), int(keyText.size()), manager);
    m_picture->parse(blockToBytes(block.get()));
    // The key is made again from the parsed copy, so it has the same form as the keys writeBack
    // computes from the comment's pictures.
    m_key = pictureKey(*m_picture);
    const peru::String corrected = correctedMimeType(m_picture->mimeType(), m_picture->data(), manager);
    // A stored text that already is a MIME type leaves the picture alone. Otherwise setMimeType
    // writes the corrected type back to the comment while the object is still being constructed.
    if (corrected->isNull()) return;
    m_mimeTypeCorrected = true;
    setMimeType(peru::CMimeType(corrected));
}

CCoverArt::~CCoverArt() = default;

peru::String CCoverArt::pictureKey(const TagLib::FLAC::Picture& picture) {
    // Two pictures with identical blocks get the same key.
    const TagLib::ByteVector block = picture.render();
    return peru::base64Encode(reinterpret_cast<const uint8_t*>(block.data()), int(block.size()));
}

// Renders every picture of the comment to bytes first, because the comment is emptied below and
// all pictures are then built again from those bytes.
void CCoverArt::writeBack() {
    std::vector<TagLib::ByteVector> blocks;
    int found = -1;
    {
        // The copy of the list must be gone before the comment empties its
        // own, which it shares until then (see CXiphCommentTag).
        const TagLib::List<TagLib::FLAC::Picture*> pictures = m_comment->pictureList();
        for (const TagLib::FLAC::Picture* picture : pictures) {
            blocks.push_back(picture->render());
            // With duplicate keys the last match wins.
            if (pictureKey(*picture) == m_key) found = int(blocks.size()) - 1;
        }
    }
    // No match means the picture was removed or changed through another object; the comment is
    // then left as it was.
    if (found < 0) return;
    m_comment->removeAllPictures();
    // Only the matching block is replaced, so the pictures keep their order.
    blocks[size_t(found)] = m_picture->render();
    // The key is renewed so the next write-back finds the changed picture.
    m_key = pictureKey(*m_picture);
    for (const TagLib::ByteVector& block : blocks) {
        // Each block is parsed into a new picture, which the comment takes over through
        // addPicture.
        auto* picture = new TagLib::FLAC::Picture();
        picture->parse(block);
        m_comment->addPicture(picture);
    }
}

peru::CMimeType CCoverArt::getMimeType() {
    return peru::CMimeType(tagTextToString(m_picture->mimeType()));
}

void CCoverArt::setMimeType(const peru::CMimeType& mimeType) {
    // Every setter changes this object's copy before writeBack. If no match is found, the change
    // shows on this object but never reaches the comment.
    m_picture->setMimeType(stringToTagText(mimeType.toString()));
    writeBack();
}

int CCoverArt::getType() {
    // The stored number is turned into the library's type by fromStandardPictureType; setType maps
    // the other way through toStandardPictureType.
    return fromStandardPictureType(int(m_picture->type()));
}

void CCoverArt::setType(int type) {
    m_picture->setType(static_cast<TagLib::FLAC::Picture::Type>(toStandardPictureType(type)));
    writeBack();
}

peru::P<peru::IMemoryBlock> CCoverArt::getData() {
    return bytesToBlock(m_picture->data(), m_memoryManager.get());
}

void CCoverArt::setData(const peru::P<peru::IMemoryBlock>& data) {
    m_picture->setData(blockToBytes(data.get()));
    writeBack();
}

unsigned int CCoverArt::getDataSize() {
    // The size of this object's copy, which matches the comment only while write-backs keep
    // finding the picture.
    return m_picture->data().size();
}

} // namespace filetag::oggtag
