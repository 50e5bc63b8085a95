// APE picture items.

#include "apetag/CCoverArt.h"

#include "filetag/pictureMimeType.h"
#include "tagText.h"

namespace filetag::apetag {

// m_item is a copy taken at construction; later changes made to the tag through other objects are
// not seen here.
CCoverArt::CCoverArt(const peru::P<CAPETag>& editor, const peru::String& key, int index,
                     peru::IMemoryManager* manager)
    : m_editor(editor), m_index(index), m_item(editor->getItem(key)), m_memoryManager(manager) {
    readItem();
}

bool CCoverArt::holdsBinary() const {
    return !m_item.isEmpty() && m_item.type() == TagLib::APE::Item::Binary;
}

void CCoverArt::readItem() {
    m_modified = false;
    m_pictureOffset = 1;
    // Text items and missing items hold no picture: the MIME type defaults to image/jpeg and the
    // object reports itself corrected.
    if (!holdsBinary()) {
        m_modified = true;
        m_mimeType = peru::String("image/jpeg");
        return;
    }
    const TagLib::ByteVector value = m_item.binaryData();
    // Example: the value "cover.jpg", a zero byte, then the picture gives descriptionEnd 9 and an
    // offset of 10.
    const int descriptionEnd = value.find(char(0));
    // Without a zero byte the description has no end and nothing is left for
    // a picture.
    m_pictureOffset = descriptionEnd < 0 ? value.size() : unsigned(descriptionEnd) + 1;
    // Detection looks only at the bytes after the description.
    const peru::P<peru::CMimeType> detected = detectPictureMimeType(
        value.data() + m_pictureOffset, int64_t(value.size() - m_pictureOffset), m_memoryManager.get());
    if (detected) {
        m_mimeType = detected->toString();
        return;
    }
    // An undetectable picture falls back to image/jpeg and is marked corrected.
    m_modified = true;
    m_mimeType = peru::String("image/jpeg");
}

int CCoverArt::getType() {
    return CAPETag::parseCoverArtType(tagTextToString(m_item.key()));
}

void CCoverArt::setType(int type) {
    if (m_item.isEmpty()) return;
    // Same value under the key that the new type makes; replaceCoverArtItem puts it at this
    // object's list position.
    const TagLib::APE::Item item(stringToTagText(CAPETag::makeCoverArtKey(type)), m_item.binaryData(), true);
    m_editor->replaceCoverArtItem(m_index, item);
    m_item = item;
}

peru::P<peru::IMemoryBlock> CCoverArt::getData() {
    if (!holdsBinary()) return nullptr;
    const TagLib::ByteVector value = m_item.binaryData();
    if (m_pictureOffset >= value.size()) return nullptr;
    return bytesToBlock(value.mid(m_pictureOffset), m_memoryManager.get());
}

void CCoverArt::setData(const peru::P<peru::IMemoryBlock>& data) {
    if (m_item.isEmpty()) return;
    // The single zero byte is an empty description, which sets the picture offset to 1.
    TagLib::ByteVector value(1, char(0));
    value.append(blockToBytes(data.get()));
    const TagLib::APE::Item item(m_item.key(), value, true);
    m_editor->replaceCoverArtItem(m_index, item);
    m_item = item;
    // readItem detects the MIME type again, so a type given earlier through setMimeType is
    // replaced.
    readItem();
}

unsigned int CCoverArt::getDataSize() {
    return holdsBinary() ? m_item.binaryData().size() : 0;
}

} // namespace filetag::apetag
