// ID3v2 attached pictures with MIME type correction and JPEG repair.

#include "id3tag/CCoverArt.h"

#include <cstring>

#include <taglib/attachedpictureframe.h>

#include "filetag/coverArtType.h"
#include "filetag/memoryBlocks.h"
#include "filetag/pictureMimeType.h"
#include "peru/CMemoryManager.h"
#include "peru/createObject.h"
#include "tagText.h"

namespace filetag::id3tag {

namespace {

// JPEG data that lost its start-of-image marker and the APP0 marker with the
// first byte of its length: what is left begins 0x10 "JFIF".
constexpr unsigned char LOST_JPEG_START[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
constexpr unsigned LOST_JPEG_START_SIZE = sizeof(LOST_JPEG_START);

// Needs at least five bytes: 0x10 followed by "JFIF". Shorter data never counts as damaged.
bool startsAtJfifLength(const TagLib::ByteVector& bytes) {
    return bytes.size() >= 5 && static_cast<unsigned char>(bytes[0]) == 0x10 &&
           std::memcmp(bytes.data() + 1, "JFIF", 4) == 0;
}

bool isJpegSubtype(const peru::String& subtype) {
    // Matches the end of the subtype, so "jpeg", "pjpeg" and "jpg" all count.
    return subtype->endsWithIgnoreCase("jpeg") || subtype->endsWithIgnoreCase("jpg");
}

// Empty text, "jpg" and "jpeg" give image/jpeg, and "png" gives image/png. Any other text, such as
// "gif", is returned unchanged.
peru::String mimeTypeFromOldText(const peru::String& text) {
    if (text->isEmpty() || text->equalsIgnoreCase("jpg", 0, -1) || text->equalsIgnoreCase("jpeg", 0, -1))
        return peru::String("image/jpeg");
    if (text->equalsIgnoreCase("png", 0, -1)) return peru::String("image/png");
    return text;
}

} // namespace

CCoverArt::CCoverArt(TagLib::ID3v2::AttachedPictureFrame* frame, peru::IMemoryManager* manager)
    : m_frame(frame), m_memoryManager(manager) {
    // A null manager is replaced by one this object owns, so later block allocation always has a
    // manager.
    if (!m_memoryManager) m_memoryManager = peru::createObject<peru::CMemoryManager>(__FILE__, __LINE__, 30);
    // The correction writes into the frame at construction, and it reaches the file at the tag's
    // next save.
    correctMimeType();
}

void CCoverArt::correctMimeType() {
    const peru::String text = tagTextToString(m_frame->mimeType());
    // A valid type is left alone, and isCorrected stays false.
    if (isValidMimeType(text)) return;
    m_mimeTypeCorrected = true;
    const TagLib::ByteVector bytes = m_frame->picture();
    // With no picture bytes to examine, image/jpeg is stored.
    if (bytes.isEmpty()) {
        m_frame->setMimeType("image/jpeg");
        return;
    }
    const peru::P<peru::CMimeType> detected =
        detectPictureMimeType(bytes.data(), bytes.size(), m_memoryManager.get());
    // Detection from the bytes wins over the stored text; the text is only interpreted when
    // detection fails.
    const peru::String corrected = detected ? detected->toString() : mimeTypeFromOldText(text);
    m_frame->setMimeType(stringToTagText(corrected));
}

peru::CMimeType CCoverArt::getMimeType() {
    return peru::CMimeType(tagTextToString(m_frame->mimeType()));
}

void CCoverArt::setMimeType(const peru::CMimeType& mimeType) {
    m_frame->setMimeType(stringToTagText(mimeType.toString()));
}

int CCoverArt::getType() {
    return fromStandardPictureType(int(m_frame->type()));
}

void CCoverArt::setType(int type) {
    m_frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(toStandardPictureType(type)));
}

peru::P<peru::IMemoryBlock> CCoverArt::getData() {
    const TagLib::ByteVector bytes = m_frame->picture();
    if (bytes.isEmpty()) return nullptr;
    // Repaired only when the subtype is a JPEG one and the data starts at 0x10 "JFIF"; anything
    // else is copied as it is.
    if (!isJpegSubtype(getMimeType().getSubtype()) || !startsAtJfifLength(bytes))
        return bytesToBlock(bytes, m_memoryManager.get());
    peru::P<peru::IMemoryBlock> block =
        allocateMemoryBlock(int32_t(bytes.size() + LOST_JPEG_START_SIZE), m_memoryManager.get());
    std::memcpy(block->getData(), LOST_JPEG_START, LOST_JPEG_START_SIZE);
    std::memcpy(block->getData() + LOST_JPEG_START_SIZE, bytes.data(), bytes.size());
    m_dataRepaired = true;
    return block;
}

void CCoverArt::setData(const peru::P<peru::IMemoryBlock>& data) {
    m_frame->setPicture(blockToBytes(data.get()));
    // After a repaired read, writing data back also clears the frame's description.
    if (m_dataRepaired) m_frame->setDescription(TagLib::String());
}

unsigned int CCoverArt::getDataSize() {
    return m_frame->picture().size();
}

} // namespace filetag::id3tag
