// The tag of MP3 files.

#include "filetag/id3tag/CID3Tag.h"

#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "id3tag/id3v2Frames.h"
#include "peru/numberConversion.h"
#include "tagText.h"

namespace filetag::id3tag {

CID3Tag::CID3Tag(const peru::P<peru::IURI>& uri) : CCoverArtFileTagBase(uri, "CID3Tag") {}

CID3Tag::~CID3Tag() = default;

std::unique_ptr<TagLib::File> CID3Tag::createFile(const std::string& fileName) {
    return std::make_unique<TagLib::MPEG::File>(fileName.c_str(), TagLib::ID3v2::FrameFactory::instance(),
                                                false, TagLib::AudioProperties::Average);
}

TagLib::MPEG::File* CID3Tag::mpegFile() const {
    return static_cast<TagLib::MPEG::File*>(file());
}

void CID3Tag::attachTags() {
    m_id3v2 = mpegFile()->ID3v2Tag(false);
    m_id3v1 = mpegFile()->ID3v1Tag(false);
}

void CID3Tag::detachTags() {
    m_id3v1 = nullptr;
    m_id3v2 = nullptr;
}

bool CID3Tag::saveFile() {
    // ID3v1 fields left empty take the ID3v2 values. TagLib's own duplication
    // would also copy ID3v1 into ID3v2 first, where a track number or year
    // that is no number ("abc", "A1") reads as 0, so ID3v1's 0 would remove
    // the frame and lose the text.
    if (m_id3v1 && m_id3v2) TagLib::Tag::duplicate(m_id3v2, m_id3v1, false);
    // Every tag type is in the mask, so nothing is stripped.
    return mpegFile()->save(TagLib::MPEG::File::AllTags, TagLib::File::StripOthers, TagLib::ID3v2::v3,
                            TagLib::File::DoNotDuplicate);
}

TagLib::Tag* CID3Tag::genericTag() const {
    return file() ? mpegFile()->tag() : nullptr;
}

void CID3Tag::setAlbumArtist(const peru::String& text) {
    replaceTextFrame(m_id3v2, "TPE2", text);
}

peru::String CID3Tag::getAlbumArtist() {
    return frameText(m_id3v2, "TPE2");
}

void CID3Tag::setTrackNumber(const peru::String& text) {
    if (m_id3v1) {
        const peru::StringPos slash = text->indexOf('/', 0);
        const peru::String number = slash == peru::StringPos::NOT_FOUND ? text : text.substring(0, slash.charIndex);
        m_id3v1->setTrack(unsigned(peru::parseIntDefault(number, 0)));
    }
    replaceTextFrame(m_id3v2, "TRCK", text);
}

peru::String CID3Tag::getTrackNumber() {
    peru::String text;
    if (m_id3v1 && m_id3v1->track() != 0) text = peru::intToString(int32_t(m_id3v1->track()));
    readFrameText(m_id3v2, "TRCK", text);
    return text;
}

void CID3Tag::setYear(const peru::String& text) {
    if (m_id3v1) m_id3v1->setYear(unsigned(peru::parseIntDefault(text, 0)));
    replaceTextFrame(m_id3v2, "TDRC", text);
}

peru::String CID3Tag::getYear() {
    return frameText(m_id3v2, "TDRC");
}

int CID3Tag::getCoverArtCount() {
    return countPictures(m_id3v2);
}

peru::P<ICoverArt> CID3Tag::getCoverArt(int index) {
    return pictureAt(m_id3v2, index, memoryManager());
}

void CID3Tag::addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType, int type) {
    addPicture(m_id3v2, data, mimeType, type);
}

void CID3Tag::removeCoverArt(int index) {
    removePicture(m_id3v2, index);
}

} // namespace filetag::id3tag
