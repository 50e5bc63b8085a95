#pragma once
// The tag of WMA and ASF files, read and written through TagLib's ASF file.
// Album artist, track number and year are the text attributes
// "WM/AlbumArtist", "WM/Track" with "WM/TrackNumber", and "WM/Year"; the
// pictures are the "WM/Picture" attributes, handed out as copies.

#include "filetag/CCoverArtFileTagBase.h"

namespace TagLib::ASF {
class File;
class Tag;
} // namespace TagLib::ASF

namespace filetag::wmatag {

class CWMATag : public CCoverArtFileTagBase {
public:
    explicit CWMATag(const peru::P<peru::IURI>& uri);
    ~CWMATag() override;

    // An empty text is stored as an empty value.
    void setAlbumArtist(const peru::String& text) override;
    peru::String getAlbumArtist() override;
    // Sets "WM/Track" and "WM/TrackNumber" to the whole text.
    void setTrackNumber(const peru::String& text) override;
    // "WM/TrackNumber", else "WM/Track"; a number attribute gives its digits.
    peru::String getTrackNumber() override;
    void setYear(const peru::String& text) override;
    peru::String getYear() override;
    int getSupportedFields() override { return 1023; }

    int getCoverArtCount() override;
    // A new independent copy of the picture.
    peru::P<ICoverArt> getCoverArt(int index) override;
    void addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                     int type) override;
    void removeCoverArt(int index) override;

protected:
    std::unique_ptr<TagLib::File> createFile(const std::string& fileName) override;
    bool saveFile() override;
    TagLib::Tag* genericTag() const override;

private:
    // Null while closed and for a file that is not ASF.
    TagLib::ASF::Tag* asfTag() const;
    void setTextAttribute(const char* name, const peru::String& text);
    peru::String attributeText(const char* name) const;
};

} // namespace filetag::wmatag
