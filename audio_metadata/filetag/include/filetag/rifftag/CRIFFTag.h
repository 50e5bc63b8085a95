#pragma once
// The tag of WAV files: the RIFF INFO chunk and the ID3v2 tag of the "id3 "
// chunk, both written. Texts read from the ID3v2 tag win over the INFO tag;
// album artist lives only in the ID3v2 tag, and the pictures are its
// attached-picture frames. Saving writes ID3v2 as version 2.3.

#include "filetag/CCoverArtFileTagBase.h"

namespace TagLib {
namespace ID3v2 {
class Tag;
}
namespace RIFF::Info {
class Tag;
}
namespace RIFF::WAV {
class File;
}
} // namespace TagLib

namespace filetag::rifftag {

class CRIFFTag : public CCoverArtFileTagBase {
public:
    explicit CRIFFTag(const peru::P<peru::IURI>& uri);
    ~CRIFFTag() override;

    // The frame "TPE2" only.
    void setAlbumArtist(const peru::String& text) override;
    peru::String getAlbumArtist() override;
    // INFO "IPRT" (else "ITRK"), replaced by the frame "TRCK" when there is one.
    void setTrackNumber(const peru::String& text) override;
    peru::String getTrackNumber() override;
    // INFO "ICRD", replaced by the frame "TDRC" when there is one.
    void setYear(const peru::String& text) override;
    peru::String getYear() override;
    int getSupportedFields() override { return 1023; }

    int getCoverArtCount() override;
    peru::P<ICoverArt> getCoverArt(int index) override;
    // Front and back cover keep their types; every other is stored as "other".
    void addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                     int type) override;
    void removeCoverArt(int index) override;

protected:
    std::unique_ptr<TagLib::File> createFile(const std::string& fileName) override;
    void attachTags() override;
    void detachTags() override;
    bool saveFile() override;
    // Unused: the five texts go to both tags.
    TagLib::Tag* genericTag() const override { return nullptr; }
    peru::String readGenericField(GenericField field) override;
    void writeGenericField(GenericField field, const peru::String& text) override;

private:
    // An INFO field replaced by the frame of the ID3v2 tag when there is one.
    peru::String infoOrFrameText(const char* infoId, const char* frameId) const;

    TagLib::RIFF::Info::Tag* m_info = nullptr;
    TagLib::ID3v2::Tag* m_id3v2 = nullptr;
};

} // namespace filetag::rifftag
