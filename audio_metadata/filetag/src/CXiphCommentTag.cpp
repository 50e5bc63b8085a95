// The tag of Ogg Vorbis and Opus files.

#include "filetag/CXiphCommentTag.h"

#include <taglib/tfile.h>
#include <taglib/xiphcomment.h>

#include "oggtag/CCoverArt.h"
#include "peru/createObject.h"
#include "xiphComment.h"

namespace filetag {

namespace {

// The comment's picture list deletes its pictures, and its copies share it
// until one of them changes: a copy must be gone before the comment changes
// its list, or the copy's end deletes the pictures a second time.
TagLib::FLAC::Picture* pictureAt(TagLib::Ogg::XiphComment* comment, int index) {
    const TagLib::List<TagLib::FLAC::Picture*> pictures = comment->pictureList();
    // There is no bounds check here; each caller checks the index against getCoverArtCount before
    // calling.
    return pictures[unsigned(index)];
}

} // namespace

CXiphCommentTag::CXiphCommentTag(const peru::P<peru::IURI>& uri, const char* component)
    : CCoverArtFileTagBase(uri, component) {}

CXiphCommentTag::~CXiphCommentTag() = default;

void CXiphCommentTag::attachTags() {
    // The dynamic_cast leaves m_comment null when the file's tag is no XiphComment. While it is
    // null, getCoverArtCount returns 0, so the picture methods do nothing.
    m_comment = dynamic_cast<TagLib::Ogg::XiphComment*>(file()->tag());
}

void CXiphCommentTag::detachTags() {
    // Cleared when the file is let go, so that no method reaches a comment owned by a closed file.
    m_comment = nullptr;
}

bool CXiphCommentTag::saveFile() {
    return file()->save();
}

TagLib::Tag* CXiphCommentTag::genericTag() const {
    return m_comment;
}

void CXiphCommentTag::setAlbumArtist(const peru::String& text) {
    xiph::setField(m_comment, "ALBUMARTIST", text);
}

peru::String CXiphCommentTag::getAlbumArtist() {
    return xiph::firstValue(m_comment, {"ALBUMARTIST"});
}

void CXiphCommentTag::setTrackNumber(const peru::String& text) {
    if (!m_comment) return;
    // Drops the old TRACKNUM field first. getTrackNumber still reads TRACKNUM when TRACKNUMBER is
    // missing, so a leftover TRACKNUM could otherwise show a stale number.
    m_comment->removeFields("TRACKNUM");
    xiph::setField(m_comment, "TRACKNUMBER", text);
}

peru::String CXiphCommentTag::getTrackNumber() {
    // TRACKNUM is still read, so files written with that key show a number until setTrackNumber
    // rewrites it as TRACKNUMBER.
    return xiph::firstValue(m_comment, {"TRACKNUMBER", "TRACKNUM"});
}

void CXiphCommentTag::setYear(const peru::String& text) {
    xiph::setYear(m_comment, text);
}

peru::String CXiphCommentTag::getYear() {
    return xiph::firstValue(m_comment, {"DATE", "YEAR"});
}

int CXiphCommentTag::getCoverArtCount() {
    return m_comment ? int(m_comment->pictureList().size()) : 0;
}

peru::P<ICoverArt> CXiphCommentTag::getCoverArt(int index) {
    // The index is checked here because pictureAt does no checking of its own.
    if (index < 0 || index >= getCoverArtCount()) return nullptr;
    // The cover art object gets the comment and a key for the picture, not the picture pointer
    // itself.
    const peru::String key = oggtag::CCoverArt::pictureKey(*pictureAt(m_comment, index));
    return peru::createObject<oggtag::CCoverArt>(__FILE__, __LINE__, m_comment, key, memoryManager());
}

void CXiphCommentTag::addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                                  int type) {
    if (!m_comment) return;
    // When makePicture returns null, nothing is added. The comment's picture list owns what
    // addPicture gives it.
    if (TagLib::FLAC::Picture* picture = xiph::makePicture(data, mimeType, type)) m_comment->addPicture(picture);
}

void CXiphCommentTag::removeCoverArt(int index) {
    if (index < 0 || index >= getCoverArtCount()) return;
    // The list copy inside pictureAt is destroyed when that call returns, before removePicture
    // changes the list and deletes the picture (the true argument).
    m_comment->removePicture(pictureAt(m_comment, index), true);
}

} // namespace filetag
