// The tag of WMA and ASF files.

#include "filetag/wmatag/CWMATag.h"

#include <taglib/asffile.h>
#include <taglib/asftag.h>

#include "filetag/coverArtType.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"
#include "tagText.h"
#include "wmatag/CCoverArt.h"

namespace filetag::wmatag {

namespace {

// The attribute name under which the cover pictures are kept, one attribute value per picture.
const char* const PICTURE = "WM/Picture";

// The text of a text attribute, the digits of a 32-bit number; an attribute
// of any other kind has no text.
peru::String attributeValueText(const TagLib::ASF::Attribute& attribute) {
    // The DWORD is cast to int32_t before formatting, so 0xFFFFFFFF comes out as "-1".
    if (attribute.type() == TagLib::ASF::Attribute::DWordType)
        return peru::intToString(int32_t(attribute.toUInt()));
    return tagTextToString(attribute.toString());
}

} // namespace

CWMATag::CWMATag(const peru::P<peru::IURI>& uri) : CCoverArtFileTagBase(uri, "CWMATag") {}

CWMATag::~CWMATag() = default;

std::unique_ptr<TagLib::File> CWMATag::createFile(const std::string& fileName) {
    // The true argument asks TagLib to read audio properties, at Average accuracy.
    return std::make_unique<TagLib::ASF::File>(fileName.c_str(), true, TagLib::AudioProperties::Average);
}

bool CWMATag::saveFile() {
    // The cast relies on createFile, which makes an ASF::File for this tag.
    return static_cast<TagLib::ASF::File*>(file())->save();
}

TagLib::ASF::Tag* CWMATag::asfTag() const {
    // Null while no file is open, which is why the accessors below check the result.
    return file() ? static_cast<TagLib::ASF::File*>(file())->tag() : nullptr;
}

TagLib::Tag* CWMATag::genericTag() const {
    return asfTag();
}

void CWMATag::setTextAttribute(const char* name, const peru::String& text) {
    // The new attribute replaces all earlier values of the name; with no open file the call does
    // nothing.
    if (TagLib::ASF::Tag* tag = asfTag()) tag->setAttribute(name, TagLib::ASF::Attribute(stringToTagText(text)));
}

peru::String CWMATag::attributeText(const char* name) const {
    TagLib::ASF::Tag* tag = asfTag();
    // A closed file or a missing name gives the default text.
    if (!tag || !tag->contains(name)) return peru::String();
    const TagLib::ASF::AttributeList values = tag->attribute(name);
    if (values.isEmpty()) return peru::String();
    // Only the first value counts when the name holds several.
    return attributeValueText(values.front());
}

void CWMATag::setAlbumArtist(const peru::String& text) {
    setTextAttribute("WM/AlbumArtist", text);
}

peru::String CWMATag::getAlbumArtist() {
    return attributeText("WM/AlbumArtist");
}

void CWMATag::setTrackNumber(const peru::String& text) {
    // Both names get the same text, so a later read of either one agrees.
    setTextAttribute("WM/Track", text);
    setTextAttribute("WM/TrackNumber", text);
}

peru::String CWMATag::getTrackNumber() {
    const peru::String number = attributeText("WM/TrackNumber");
    // "WM/TrackNumber" wins when it has text; an empty or missing value falls back to "WM/Track".
    if (!number->isEmpty()) return number;
    return attributeText("WM/Track");
}

void CWMATag::setYear(const peru::String& text) {
    setTextAttribute("WM/Year", text);
}

peru::String CWMATag::getYear() {
    return attributeText("WM/Year");
}

int CWMATag::getCoverArtCount() {
    TagLib::ASF::Tag* tag = asfTag();
    if (!tag || !tag->contains(PICTURE)) return 0;
    return int(tag->attribute(PICTURE).size());
}

peru::P<ICoverArt> CWMATag::getCoverArt(int index) {
    // On a closed file the count is 0, so every index fails here and asfTag() below is never null.
    if (index < 0 || index >= getCoverArtCount()) return nullptr;
    const TagLib::ASF::AttributeList pictures = asfTag()->attribute(PICTURE);
    // The picture goes into a CCoverArt copy, so changes on the returned object do not reach the
    // tag.
    return peru::createObject<CCoverArt>(__FILE__, __LINE__, pictures[unsigned(index)].toPicture(), memoryManager());
}

void CWMATag::addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType, int type) {
    TagLib::ASF::Tag* tag = asfTag();
    // A null or empty block adds nothing; the MIME type is stored as given, without a check
    // against the bytes.
    if (!tag || !data || data->getSize() < 1) return;
    TagLib::ASF::Picture picture;
    picture.setPicture(blockToBytes(data.get()));
    picture.setMimeType(stringToTagText(mimeType.toString()));
    picture.setType(static_cast<TagLib::ASF::Picture::Type>(toStandardPictureType(type)));
    tag->addAttribute(PICTURE, TagLib::ASF::Attribute(picture));
}

void CWMATag::removeCoverArt(int index) {
    TagLib::ASF::Tag* tag = asfTag();
    if (!tag || !tag->contains(PICTURE)) return;
    // The list is copied before removeItem; then every picture except the one at index is added
    // back in its old order, so an index out of range puts all pictures back unchanged.
    const TagLib::ASF::AttributeList pictures = tag->attribute(PICTURE);
    tag->removeItem(PICTURE);
    for (unsigned i = 0; i < pictures.size(); ++i) {
        if (int(i) != index) tag->addAttribute(PICTURE, pictures[i]);
    }
}

} // namespace filetag::wmatag
