// The tag of MP4 files.

#include "filetag/mp4tag/CMP4Tag.h"

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include "mp4tag/CCoverArt.h"
#include "peru/CException.h"
#include "peru/CStringFormat.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"
#include "tagText.h"

namespace filetag::mp4tag {

namespace {

// The MP4 item key whose value is the list of pictures.
const char* const COVER_ART = "covr";

// Gives an empty list for a null tag or a tag without the item, so the count and the index checks
// below need no null tests of their own.
TagLib::MP4::CoverArtList coverArtList(const TagLib::MP4::Tag* tag) {
    if (!tag || !tag->contains(COVER_ART)) return TagLib::MP4::CoverArtList();
    return tag->item(COVER_ART).toCoverArtList();
}

// Only JPEG and PNG can be stored; any other type, such as image/gif, throws. The check is by
// prefix, so text after "image/jpeg" still matches.
TagLib::MP4::CoverArt::Format coverArtFormat(const peru::CMimeType& mimeType) {
    const peru::String text = mimeType.toString();
    if (text->startsWithAt("image/jpeg", 0)) return TagLib::MP4::CoverArt::JPEG;
    if (text->startsWithAt("image/png", 0)) return TagLib::MP4::CoverArt::PNG;
    throw peru::CException(peru::CStringFormat(u"Unsupported mime type '%s')").pushString(text).getText(),
                           peru::String(peru::null));
}

} // namespace

CMP4Tag::CMP4Tag(const peru::P<peru::IURI>& uri) : CCoverArtFileTagBase(uri, "CMP4Tag") {}

CMP4Tag::~CMP4Tag() = default;

std::unique_ptr<TagLib::File> CMP4Tag::createFile(const std::string& fileName) {
    return std::make_unique<TagLib::MP4::File>(fileName.c_str(), true, TagLib::AudioProperties::Average);
}

bool CMP4Tag::saveFile() {
    return static_cast<TagLib::MP4::File*>(file())->save();
}

// Null while no file is open; the accessors below test it and then do nothing or give empty text.
TagLib::MP4::Tag* CMP4Tag::mp4Tag() const {
    return file() ? static_cast<TagLib::MP4::File*>(file())->tag() : nullptr;
}

TagLib::Tag* CMP4Tag::genericTag() const {
    return mp4Tag();
}

void CMP4Tag::setAlbumArtist(const peru::String& text) {
    // The text is stored as a one-entry list; unlike the ID3v2 writers, an empty text is still set
    // as the item rather than removing it.
    if (TagLib::MP4::Tag* tag = mp4Tag()) tag->setItem("aART", TagLib::StringList(stringToTagText(text)));
}

peru::String CMP4Tag::getAlbumArtist() {
    TagLib::MP4::Tag* tag = mp4Tag();
    if (!tag || !tag->contains("aART")) return peru::String();
    // Several stored values come back joined by a comma and a space.
    return tagTextToString(tag->item("aART").toStringList().toString(", "));
}

void CMP4Tag::setTrackNumber(const peru::String& text) {
    TagLib::MP4::Tag* tag = mp4Tag();
    if (!tag) return;
    // Text like "3/12" is split at the first slash into the track text "3" and the total text
    // "12"; without a slash the total text is empty.
    const peru::StringPos slash = text->indexOf('/', 0);
    const bool hasTotal = slash != peru::StringPos::NOT_FOUND;
    const peru::String trackText = hasTotal ? text.substring(0, slash.charIndex) : text;
    const peru::String totalText = hasTotal ? text.substring(slash.charIndex + 1) : peru::String();
    int32_t track = 0;
    try {
        // parseInt throws on text that is no number, such as "A1"; that case goes through
        // setTrack(0) and returns before a pair is written.
        track = peru::parseInt(trackText);
    } catch (const peru::CException&) {
        tag->setTrack(0);
        return;
    }
    // A total that does not parse becomes 0, so "7" is stored as the pair (7, 0).
    tag->setItem("trkn", TagLib::MP4::Item(track, peru::parseIntDefault(totalText, 0)));
}

peru::String CMP4Tag::getTrackNumber() {
    TagLib::MP4::Tag* tag = mp4Tag();
    if (!tag || !tag->contains("trkn")) return peru::String();
    const TagLib::MP4::Item::IntPair pair = tag->item("trkn").toIntPair();
    // A track of 0 or less reads as empty. Numbers are padded to two digits, so (3, 12) reads
    // "03/12" and (3, 0) reads "03".
    if (pair.first <= 0) return peru::String();
    if (pair.second <= 0) return peru::CStringFormat(u"%02d").push(pair.first).getText();
    return peru::CStringFormat(u"%02d/%02d").push(pair.first).push(pair.second).getText();
}

void CMP4Tag::setYear(const peru::String& text) {
    if (TagLib::MP4::Tag* tag = mp4Tag()) tag->setYear(yearNumber(text));
}

peru::String CMP4Tag::getYear() {
    TagLib::MP4::Tag* tag = mp4Tag();
    if (!tag) return peru::String();
    // A missing year, which TagLib reports as 0, comes back as the text of 0 rather than as empty
    // text.
    return peru::intToString(int32_t(tag->year()));
}

int CMP4Tag::getCoverArtCount() {
    return int(coverArtList(mp4Tag()).size());
}

peru::P<ICoverArt> CMP4Tag::getCoverArt(int index) {
    const TagLib::MP4::CoverArtList entries = coverArtList(mp4Tag());
    if (index < 0 || index >= int(entries.size())) return nullptr;
    // The type comes from the position alone: index 0 gives 0 and any later index gives 2.
    const int type = index == 0 ? 0 : 2;
    return peru::createObject<CCoverArt>(__FILE__, __LINE__, entries[unsigned(index)], type, memoryManager());
}

// The type argument is dropped because MP4 entries carry none.
void CMP4Tag::addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType, int) {
    TagLib::MP4::Tag* tag = mp4Tag();
    if (!tag || !data || data->getSize() < 1) return;
    if (!tag->contains(COVER_ART)) tag->setItem(COVER_ART, TagLib::MP4::CoverArtList());
    // The format is found before the list is copied; for a type other than JPEG or PNG this
    // throws, and no entry is appended.
    const TagLib::MP4::CoverArt::Format format = coverArtFormat(mimeType);
    TagLib::MP4::CoverArtList entries = coverArtList(tag);
    entries.append(TagLib::MP4::CoverArt(format, blockToBytes(data.get())));
    // The list is copied out, extended and set back whole, because the item is replaced rather
    // than changed in place.
    tag->setItem(COVER_ART, entries);
}

void CMP4Tag::removeCoverArt(int index) {
    TagLib::MP4::Tag* tag = mp4Tag();
    const TagLib::MP4::CoverArtList entries = coverArtList(tag);
    // An index out of range changes nothing.
    if (index < 0 || index >= int(entries.size())) return;
    TagLib::MP4::CoverArtList kept;
    // Keeps every entry but the one at the index, in order; removing index 1 of three keeps
    // entries 0 and 2. Removing the only entry sets an empty list.
    for (unsigned i = 0; i < entries.size(); ++i) {
        if (int(i) != index) kept.append(entries[i]);
    }
    tag->setItem(COVER_ART, kept);
}

} // namespace filetag::mp4tag
