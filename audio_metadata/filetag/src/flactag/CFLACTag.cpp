// The tag of FLAC files.

#include "filetag/flactag/CFLACTag.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/xiphcomment.h>

#include "flactag/CCoverArt.h"
#include "peru/createObject.h"
#include "tagText.h"
#include "xiphComment.h"

namespace filetag::flactag {

CFLACTag::CFLACTag(const peru::P<peru::IURI>& uri) : CCoverArtFileTagBase(uri, "CFLACTag") {}

CFLACTag::~CFLACTag() = default;

std::unique_ptr<TagLib::File> CFLACTag::createFile(const std::string& fileName) {
    // Audio properties are read (true, Average). The ID3v2 frame factory serves any ID3v2 tag the
    // FLAC file carries.
    return std::make_unique<TagLib::FLAC::File>(fileName.c_str(), TagLib::ID3v2::FrameFactory::instance(), true,
                                                TagLib::AudioProperties::Average);
}

TagLib::FLAC::File* CFLACTag::flacFile() const {
    return static_cast<TagLib::FLAC::File*>(file());
}

void CFLACTag::attachTags() {
    // false means no comment is created, so m_comment is null when the file has none.
    // setAlbumArtist and setTrackNumber then return without writing.
    m_comment = flacFile()->xiphComment(false);
}

void CFLACTag::detachTags() {
    m_comment = nullptr;
}

bool CFLACTag::saveFile() {
    return flacFile()->save();
}

TagLib::Tag* CFLACTag::genericTag() const {
    // Taken from the file rather than m_comment, so there is a generic tag even when the file has
    // no Vorbis comment.
    return file() ? flacFile()->tag() : nullptr;
}

void CFLACTag::setAlbumArtist(const peru::String& text) {
    if (!m_comment) return;
    // Empty text removes the field instead of storing an empty value.
    if (text->isEmpty()) {
        m_comment->removeFields("ALBUMARTIST");
        return;
    }
    xiph::setField(m_comment, "ALBUMARTIST", text);
}

peru::String CFLACTag::getAlbumArtist() {
    return xiph::firstValue(m_comment, {"ALBUMARTIST"});
}

void CFLACTag::setTrackNumber(const peru::String& text) {
    if (!m_comment) return;
    // TRACKNUM goes first, so getTrackNumber cannot fall back to an old value after this call.
    m_comment->removeFields("TRACKNUM");
    if (text->isEmpty()) {
        m_comment->removeFields("TRACKNUMBER");
        return;
    }
    xiph::setField(m_comment, "TRACKNUMBER", text);
}

peru::String CFLACTag::getTrackNumber() {
    return xiph::firstValue(m_comment, {"TRACKNUMBER", "TRACKNUM"});
}

void CFLACTag::setYear(const peru::String& text) {
    xiph::setYear(m_comment, text);
}

peru::String CFLACTag::getYear() {
    return xiph::firstValue(m_comment, {"DATE", "YEAR"});
}

int CFLACTag::getCoverArtCount() {
    // Pictures are the file's picture blocks, not pictures inside the Vorbis comment.
    return file() ? int(flacFile()->pictureList().size()) : 0;
}

peru::P<ICoverArt> CFLACTag::getCoverArt(int index) {
    if (index < 0 || index >= getCoverArtCount()) return nullptr;
    // The object works on the file's picture in place and must not be used after removeCoverArt or
    // close.
    return peru::createObject<CCoverArt>(__FILE__, __LINE__, flacFile()->pictureList()[unsigned(index)],
                                         memoryManager());
}

void CFLACTag::addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType, int type) {
    if (!file()) return;
    // When makePicture gives null, nothing is added; otherwise the file takes the picture.
    if (TagLib::FLAC::Picture* picture = xiph::makePicture(data, mimeType, type)) flacFile()->addPicture(picture);
}

void CFLACTag::removeCoverArt(int index) {
    if (index < 0 || index >= getCoverArtCount()) return;
    TagLib::FLAC::Picture* picture = flacFile()->pictureList()[unsigned(index)];
    // true deletes the picture, so any CCoverArt made for it must not be used afterwards.
    flacFile()->removePicture(picture, true);
}

} // namespace filetag::flactag
