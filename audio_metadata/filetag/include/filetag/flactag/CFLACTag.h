#pragma once
// The tag of FLAC files. The five common texts go through the tag TagLib
// combines over the file's tags; album artist, track number and year through
// the Vorbis comment ("ALBUMARTIST", "TRACKNUMBER", "DATE"); the pictures are
// the file's picture blocks.

#include "filetag/CCoverArtFileTagBase.h"

namespace TagLib {
namespace FLAC {
class File;
}
namespace Ogg {
class XiphComment;
}
} // namespace TagLib

namespace filetag::flactag {

class CFLACTag : public CCoverArtFileTagBase {
public:
    explicit CFLACTag(const peru::P<peru::IURI>& uri);
    ~CFLACTag() override;

    // An empty text removes "ALBUMARTIST".
    void setAlbumArtist(const peru::String& text) override;
    peru::String getAlbumArtist() override;
    // Removes "TRACKNUM"; an empty text also removes "TRACKNUMBER".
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
    std::unique_ptr<TagLib::File> createFile(const std::string& fileName) override;
    void attachTags() override;
    void detachTags() override;
    bool saveFile() override;
    TagLib::Tag* genericTag() const override;

private:
    TagLib::FLAC::File* flacFile() const;

    TagLib::Ogg::XiphComment* m_comment = nullptr;
};

} // namespace filetag::flactag
