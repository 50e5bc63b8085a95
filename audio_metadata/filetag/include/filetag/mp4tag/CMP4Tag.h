#pragma once
// The tag of MP4 files (".mp4", ".m4a", ".aac"). Album artist is the item
// "aART", the track the number pair "trkn", the year the tag's year number;
// the pictures are the entries of "covr", which hold no picture type.

#include "filetag/CCoverArtFileTagBase.h"

namespace TagLib::MP4 {
class File;
class Tag;
} // namespace TagLib::MP4

namespace filetag::mp4tag {

class CMP4Tag : public CCoverArtFileTagBase {
public:
    explicit CMP4Tag(const peru::P<peru::IURI>& uri);
    ~CMP4Tag() override;

    // Also an empty text is stored.
    void setAlbumArtist(const peru::String& text) override;
    // The texts of "aART" joined by ", ".
    peru::String getAlbumArtist() override;
    // "7/9" stores (7, 9), "7" stores (7, 0); a track that is no number
    // clears the track.
    void setTrackNumber(const peru::String& text) override;
    // "03/12", or "03" without a total; empty without a track.
    peru::String getTrackNumber() override;
    // The year number of the text's leading digits; 0 when it has none.
    void setYear(const peru::String& text) override;
    // The year number, also "0" when the file holds none.
    peru::String getYear() override;
    // No bit 512: the pictures cannot be changed in place.
    int getSupportedFields() override { return 511; }

    int getCoverArtCount() override;
    // The first picture reads as front cover, all others as "other".
    peru::P<ICoverArt> getCoverArt(int index) override;
    // Only JPEG and PNG; another MIME type raises CException "Unsupported
    // mime type '...')" and adds nothing. The picture type is not stored.
    void addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                     int type) override;
    // An emptied list stays as an empty "covr" item.
    void removeCoverArt(int index) override;

protected:
    std::unique_ptr<TagLib::File> createFile(const std::string& fileName) override;
    bool saveFile() override;
    TagLib::Tag* genericTag() const override;

private:
    // Null while closed and for a file that TagLib could not read as MP4.
    TagLib::MP4::Tag* mp4Tag() const;
};

} // namespace filetag::mp4tag
