#pragma once
// The tag of MP3 files: the ID3v1 and ID3v2 tags read and written through
// TagLib's MPEG file. Texts go through the tag TagLib combines over all tags
// of the file, album artist, track number and year through their own frames;
// the pictures are the attached-picture frames of the ID3v2 tag. Saving
// writes ID3v2 as version 2.3 and keeps the ID3v1 tag, whose empty fields
// take the ID3v2 values.

#include "filetag/CCoverArtFileTagBase.h"

namespace TagLib {
namespace ID3v1 {
class Tag;
}
namespace ID3v2 {
class Tag;
}
namespace MPEG {
class File;
}
} // namespace TagLib

namespace filetag::id3tag {

class CID3Tag : public CCoverArtFileTagBase {
public:
    explicit CID3Tag(const peru::P<peru::IURI>& uri);
    ~CID3Tag() override;

    // The frame "TPE2"; an empty text removes it.
    void setAlbumArtist(const peru::String& text) override;
    peru::String getAlbumArtist() override;
    // The ID3v1 track gets the number before a "/" (0 when it is none), the
    // frame "TRCK" the whole text.
    void setTrackNumber(const peru::String& text) override;
    // "TRCK" when present, else the ID3v1 track when it is not 0.
    peru::String getTrackNumber() override;
    // The ID3v1 year gets the whole text as a number (0 when it is none), the
    // frame "TDRC" the whole text.
    void setYear(const peru::String& text) override;
    // "TDRC" only.
    peru::String getYear() override;
    int getSupportedFields() override { return 1023; }

    int getCoverArtCount() override;
    peru::P<ICoverArt> getCoverArt(int index) override;
    void addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                     int type) override;
    void removeCoverArt(int index) override;

protected:
    std::unique_ptr<TagLib::File> createFile(const std::string& fileName) override;
    void attachTags() override;
    void detachTags() override;
    bool saveFile() override;
    TagLib::Tag* genericTag() const override;

private:
    TagLib::MPEG::File* mpegFile() const;

    TagLib::ID3v1::Tag* m_id3v1 = nullptr;
    TagLib::ID3v2::Tag* m_id3v2 = nullptr;
};

} // namespace filetag::id3tag
