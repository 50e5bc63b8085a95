#pragma once
// The tag of Ogg Vorbis and Opus files: everything goes through the file's
// Vorbis comment, the pictures too (as FLAC picture blocks in
// "METADATA_BLOCK_PICTURE"). The two classes differ only in their file object.

#include "filetag/CCoverArtFileTagBase.h"

namespace TagLib::Ogg {
class XiphComment;
}

namespace filetag {

class CXiphCommentTag : public CCoverArtFileTagBase {
public:
    ~CXiphCommentTag() override;

    // Sets "ALBUMARTIST", also to an empty text.
    void setAlbumArtist(const peru::String& text) override;
    peru::String getAlbumArtist() override;
    // Removes "TRACKNUM" and sets "TRACKNUMBER", also to an empty text.
    void setTrackNumber(const peru::String& text) override;
    // "TRACKNUMBER", else "TRACKNUM", as stored.
    peru::String getTrackNumber() override;
    // Removes "YEAR"; sets "DATE", or removes it for an empty text.
    void setYear(const peru::String& text) override;
    // "DATE", else "YEAR".
    peru::String getYear() override;
    int getSupportedFields() override { return 1023; }

    int getCoverArtCount() override;
    peru::P<ICoverArt> getCoverArt(int index) override;
    void addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                     int type) override;
    void removeCoverArt(int index) override;

protected:
    CXiphCommentTag(const peru::P<peru::IURI>& uri, const char* component);

    void attachTags() override;
    void detachTags() override;
    bool saveFile() override;
    TagLib::Tag* genericTag() const override;

private:
    // Null while closed and for a file TagLib could not read.
    TagLib::Ogg::XiphComment* m_comment = nullptr;
};

} // namespace filetag
