// The tag of WAV files.

#include "filetag/rifftag/CRIFFTag.h"

#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/wavfile.h>

#include "id3tag/id3v2Frames.h"
#include "tagText.h"

namespace filetag::rifftag {

CRIFFTag::CRIFFTag(const peru::P<peru::IURI>& uri) : CCoverArtFileTagBase(uri, "CRIFFTag") {}

CRIFFTag::~CRIFFTag() = default;

std::unique_ptr<TagLib::File> CRIFFTag::createFile(const std::string& fileName) {
    // The file is opened without reading its audio properties.
    return std::make_unique<TagLib::RIFF::WAV::File>(fileName.c_str(), false, TagLib::AudioProperties::Average);
}

void CRIFFTag::attachTags() {
    auto* wav = static_cast<TagLib::RIFF::WAV::File*>(file());
    // A WAV file has both an INFO chunk and an ID3v2 chunk. Both are fetched once the file is
    // open, and detachTags sets them back to null.
    m_info = wav->InfoTag();
    m_id3v2 = wav->ID3v2Tag();
}

void CRIFFTag::detachTags() {
    m_info = nullptr;
    m_id3v2 = nullptr;
}

bool CRIFFTag::saveFile() {
    // Every tag type is in the mask, so StripOthers strips nothing; ID3v2 is written as version
    // 2.3.
    return static_cast<TagLib::RIFF::WAV::File*>(file())->save(TagLib::RIFF::WAV::File::AllTags,
                                                                TagLib::File::StripOthers, TagLib::ID3v2::v3);
}

peru::String CRIFFTag::readGenericField(GenericField field) {
    const peru::String fromId3 = readTagField(m_id3v2, field);
    // ID3v2 text wins when it is not empty. INFO is the fallback, so a file with only an INFO
    // title reads that title.
    if (!fromId3->isEmpty()) return fromId3;
    return readTagField(m_info, field);
}

void CRIFFTag::writeGenericField(GenericField field, const peru::String& text) {
    // Both tags get the text, so readers of either chunk see the same value.
    writeTagField(m_info, field, text);
    writeTagField(m_id3v2, field, text);
}

peru::String CRIFFTag::infoOrFrameText(const char* infoId, const char* frameId) const {
    peru::String text;
    if (m_info) text = tagTextToString(m_info->fieldText(infoId));
    // The INFO text is read first and then replaced by the first ID3v2 frame, if there is one,
    // because readFrameText leaves the text alone when no frame exists; ID3v2 wins here too.
    id3tag::readFrameText(m_id3v2, frameId, text);
    return text;
}

void CRIFFTag::setAlbumArtist(const peru::String& text) {
    id3tag::replaceTextFrame(m_id3v2, "TPE2", text);
}

peru::String CRIFFTag::getAlbumArtist() {
    return id3tag::frameText(m_id3v2, "TPE2");
}

void CRIFFTag::setTrackNumber(const peru::String& text) {
    if (m_info) {
        // Both INFO keys are removed and only IPRT is written back, so a file that had ITRK ends
        // up with IPRT alone. An empty text removes the field from both tags.
        m_info->removeField("ITRK");
        m_info->removeField("IPRT");
        if (!text->isEmpty()) m_info->setFieldText("IPRT", stringToTagText(text));
    }
    id3tag::replaceTextFrame(m_id3v2, "TRCK", text);
}

peru::String CRIFFTag::getTrackNumber() {
    peru::String text;
    if (m_info) {
        text = tagTextToString(m_info->fieldText("IPRT"));
        // IPRT first with ITRK as the fallback; a TRCK frame in ID3v2 overrides both.
        if (text->isEmpty()) text = tagTextToString(m_info->fieldText("ITRK"));
    }
    id3tag::readFrameText(m_id3v2, "TRCK", text);
    return text;
}

void CRIFFTag::setYear(const peru::String& text) {
    if (m_info) {
        // Clears ICRD before writing, so an empty year removes it from INFO just as
        // replaceTextFrame removes TDRC.
        m_info->removeField("ICRD");
        if (!text->isEmpty()) m_info->setFieldText("ICRD", stringToTagText(text));
    }
    id3tag::replaceTextFrame(m_id3v2, "TDRC", text);
}

peru::String CRIFFTag::getYear() {
    return infoOrFrameText("ICRD", "TDRC");
}

int CRIFFTag::getCoverArtCount() {
    // Pictures live only in the ID3v2 chunk and are handled by the same helpers as the MP3 tag.
    return id3tag::countPictures(m_id3v2);
}

peru::P<ICoverArt> CRIFFTag::getCoverArt(int index) {
    return id3tag::pictureAt(m_id3v2, index, memoryManager());
}

void CRIFFTag::addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType, int type) {
    id3tag::addPicture(m_id3v2, data, mimeType, type);
}

void CRIFFTag::removeCoverArt(int index) {
    id3tag::removePicture(m_id3v2, index);
}

} // namespace filetag::rifftag
