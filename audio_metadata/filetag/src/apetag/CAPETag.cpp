// The tag of Monkey's Audio files.

#include "filetag/apetag/CAPETag.h"

#include <taglib/apefile.h>
#include <taglib/apeitem.h>
#include <taglib/apetag.h>

#include "apetag/CCoverArt.h"
#include "filetag/memoryBlocks.h"
#include "peru/CMutexLock.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"
#include "tagText.h"

namespace filetag::apetag {

namespace {

// Indexed by type 0 to 20 to build keys such as "Cover Art (back)". makeCoverArtKey uses entry 2
// for any type outside this range.
const char* const COVER_ART_TYPE_NAMES[] = {
    "front",     "back", "other",    "icon",   "other icn", "leaflet",   "media",
    "lead",      "artist", "conductor", "band", "composer", "lyricist", "studio",
    "recording", "performance", "movie scene", "colored fish", "illustration", "band logo", "publisher logo",
};

// Tried in this order, so that longer names go before their beginnings.
const struct {
    const char* prefix;
    int type;
} COVER_ART_KEY_TYPES[] = {
    {"FRONT", 0},         {"BACK", 1},         {"OTHER ICON", 4},    {"OTHER", 2},        {"ICON", 3},
    {"LEAFLET", 5},       {"MEDIA", 6},        {"LEAD", 7},          {"ARTIST", 8},       {"CONDUCTOR", 9},
    {"BAND LOGO", 19},    {"BAND", 10},        {"COMPOSER", 11},     {"LYRICIST", 12},    {"STUDIO", 13},
    {"RECORDING", 14},    {"PERFORMANCE", 15}, {"MOVIE SCENE", 16},  {"COLORED FISH", 17}, {"ILLUSTRATION", 18},
    {"PUBLISHER LOGO", 20},
};

// Used by renameAliasKeys: an item stored under an alias is moved to the key that this tag reads
// and writes.
const struct {
    const char* alias;
    const char* key;
} ALIAS_KEYS[] = {
    {"TRACKNUMBER", "TRACK"}, {"DATE", "YEAR"}, {"ALBUMARTIST", "ALBUM ARTIST"},
    {"DISCNUMBER", "DISC"},   {"REMIXER", "MIXARTIST"},
};

// Lookups go through the upper-cased key, so keys written in any case are found.
TagLib::String upperKey(const peru::String& key) {
    return stringToTagText(key).upper();
}

bool hasItem(const TagLib::APE::Tag* tag, const TagLib::String& key) {
    return tag->itemListMap().contains(key.upper());
}

// Description in UTF-8, a zero byte, the picture.
TagLib::ByteVector makeCoverArtValue(const peru::String& description, const peru::IMemoryBlock* data) {
    // An empty description makes a value that starts with the zero byte, which puts the picture at
    // offset 1.
    TagLib::ByteVector value(toUTF8(description).c_str());
    value.append(char(0));
    value.append(blockToBytes(data));
    return value;
}

} // namespace

// m_mutex guards m_coverArtKeys. m_apeTag itself is set and read outside the lock.
CAPETag::CAPETag(const peru::P<peru::IURI>& uri)
    : CCoverArtFileTagBase(uri, "CAPETag"), m_mutex(peru::createMutex()) {}

CAPETag::~CAPETag() = default;

// Type 1 gives "Cover Art (back)"; -1 and 21 both give "Cover Art (other)".
peru::String CAPETag::makeCoverArtKey(int type) {
    const bool known = type >= 0 && type < int(std::size(COVER_ART_TYPE_NAMES));
    return peru::String("Cover Art (") + COVER_ART_TYPE_NAMES[known ? type : 2] + ")";
}

// Example: "Cover Art (Front)" becomes "COVER ART (FRONT)"; substring(10) is "(FRONT)", trimmed to
// "FRONT", which gives type 0. A key without the "COVER ART " start gives 2.
int CAPETag::parseCoverArtType(const peru::String& key) {
    const peru::String upper = key->toUpperCase();
    if (!upper->startsWithAt("COVER ART ", 0)) return 2;
    static const char TRIMMED[] = {' ', '(', ')'};
    const peru::String name = upper.substring(10)->trim(peru::TArrayRef<char>(TRIMMED, 3));
    for (const auto& row : COVER_ART_KEY_TYPES) {
        if (name->startsWithAt(row.prefix, 0)) return row.type;
    }
    return 2;
}

std::unique_ptr<TagLib::File> CAPETag::createFile(const std::string& fileName) {
    // The false argument means the file is opened without reading audio properties.
    return std::make_unique<TagLib::APE::File>(fileName.c_str(), false, TagLib::AudioProperties::Average);
}

void CAPETag::attachTags() {
    // APETag(true) creates an empty tag when the file has none, so m_apeTag is not null while a
    // file is attached. An empty tag has no aliases or pictures, so both passes are skipped and
    // the key list stays as detachTags left it.
    m_apeTag = static_cast<TagLib::APE::File*>(file())->APETag(true);
    if (m_apeTag->itemListMap().isEmpty()) return;
    renameAliasKeys();
    rebuildCoverArtKeys();
}

void CAPETag::detachTags() {
    m_apeTag = nullptr;
    peru::CMutexLock lock(m_mutex);
    m_coverArtKeys.clear();
}

bool CAPETag::saveFile() {
    auto* apeFile = static_cast<TagLib::APE::File*>(file());
    // The ID3v1 tag is stripped before every save, so the written file carries no ID3v1 tag next
    // to the APE tag.
    apeFile->strip(TagLib::APE::File::ID3v1);
    return apeFile->save();
}

TagLib::Tag* CAPETag::genericTag() const {
    return m_apeTag;
}

void CAPETag::renameAliasKeys() {
    for (const auto& pair : ALIAS_KEYS) {
        // Skipped when the alias is absent or the key already exists; in the second case both
        // items stay as they are.
        if (!hasItem(m_apeTag, pair.alias) || hasItem(m_apeTag, pair.key)) continue;
        // The item is copied out before removeItem destroys the one in the map. setKey gives the
        // copy its new name.
        TagLib::APE::Item item = m_apeTag->itemListMap()[pair.alias];
        item.setKey(pair.key);
        m_apeTag->removeItem(pair.alias);
        m_apeTag->setItem(pair.key, item);
    }
}

void CAPETag::rebuildCoverArtKeys() {
    peru::CMutexLock lock(m_mutex);
    // The lock is held for the whole rebuild. Positions follow the order of the tag's item map,
    // and each key keeps the spelling of the item's own key.
    m_coverArtKeys.clear();
    for (const auto& entry : m_apeTag->itemListMap()) {
        const peru::String key = tagTextToString(entry.second.key());
        if (key->toUpperCase()->startsWithAt("COVER ART", 0)) m_coverArtKeys.push_back(key);
    }
}

// The caller must hold m_mutex. The match ignores case and the first match wins.
int CAPETag::findCoverArtKey(const peru::String& key) const {
    for (size_t i = 0; i < m_coverArtKeys.size(); ++i) {
        if (m_coverArtKeys[i]->equalsIgnoreCase(key, 0, -1)) return int(i);
    }
    return -1;
}

TagLib::APE::Item CAPETag::getItem(const peru::String& key) const {
    if (!m_apeTag) return TagLib::APE::Item();
    const TagLib::APE::ItemListMap& items = m_apeTag->itemListMap();
    // A missing key gives a default Item, which callers recognise through isEmpty.
    const auto found = items.find(upperKey(key));
    return found == items.end() ? TagLib::APE::Item() : found->second;
}

void CAPETag::replaceCoverArtItem(int index, const TagLib::APE::Item& item) {
    if (!m_apeTag) return;
    const peru::String key = tagTextToString(item.key());
    peru::CMutexLock lock(m_mutex);
    // The index is checked under the lock, because another thread may have shortened the list.
    if (index < 0 || index >= int(m_coverArtKeys.size())) return;
    const int found = findCoverArtKey(key);
    // Example: the keys are ["Cover Art (back)", "Cover Art (front)"] and index 0 becomes front.
    // found is 1, so the back item is removed, the front item is overwritten, keys[0] becomes
    // front, and entry 1 is erased, leaving one key. When the key is unchanged, found equals index
    // and setItem just overwrites.
    if (found != index) m_apeTag->removeItem(stringToTagText(m_coverArtKeys[size_t(index)]));
    m_apeTag->setItem(upperKey(key), item);
    m_coverArtKeys[size_t(index)] = key;
    // The item of that key elsewhere in the list was just replaced; one key
    // names one item, so its old position goes.
    if (found >= 0 && found != index) m_coverArtKeys.erase(m_coverArtKeys.begin() + found);
}

void CAPETag::setTextItem(const char* key, const peru::String& text) {
    if (!m_apeTag) return;
    // TagLib counts an empty item in the tag's footer but writes no bytes for
    // it, which leaves a tag that other readers take as damaged; reading an
    // absent item gives the same empty text.
    if (text->isEmpty()) {
        m_apeTag->removeItem(key);
        return;
    }
    m_apeTag->setItem(key, TagLib::APE::Item(key, stringToTagText(text)));
}

peru::String CAPETag::itemText(const char* key) const {
    const TagLib::APE::Item item = getItem(peru::String(key));
    // A missing item, or one with no value, reads as a default String.
    if (item.isEmpty()) return peru::String();
    return tagTextToString(item.toString());
}

void CAPETag::setAlbumArtist(const peru::String& text) {
    setTextItem("ALBUM ARTIST", text);
}

peru::String CAPETag::getAlbumArtist() {
    return itemText("ALBUM ARTIST");
}

void CAPETag::setTrackNumber(const peru::String& text) {
    setTextItem("TRACK", text);
}

peru::String CAPETag::getTrackNumber() {
    const peru::String text = itemText("TRACK");
    // The TRACK item's text is preferred. Without it, the tag's generic track number is used, and
    // 0 means there is none and gives the empty text.
    if (!text->isEmpty() || !m_apeTag || m_apeTag->track() == 0) return text;
    return peru::intToString(int32_t(m_apeTag->track()));
}

void CAPETag::setYear(const peru::String& text) {
    // Stored as the number that yearNumber derives from the text. getYear shows 0 as empty text.
    if (m_apeTag) m_apeTag->setYear(yearNumber(text));
}

peru::String CAPETag::getYear() {
    if (!m_apeTag || m_apeTag->year() == 0) return peru::String();
    return peru::intToString(int32_t(m_apeTag->year()));
}

int CAPETag::getCoverArtCount() {
    peru::CMutexLock lock(m_mutex);
    return int(m_coverArtKeys.size());
}

peru::P<ICoverArt> CAPETag::getCoverArt(int index) {
    peru::String key;
    {
        peru::CMutexLock lock(m_mutex);
        if (index < 0 || index >= int(m_coverArtKeys.size())) return nullptr;
        // The key is copied under the lock, so later changes to the list don't affect this call.
        key = m_coverArtKeys[size_t(index)];
    }
    // The item may have left the tag since the list was built. The object holds a P to this tag
    // and keeps it alive.
    if (!m_apeTag || !hasItem(m_apeTag, stringToTagText(key))) return nullptr;
    return peru::createObject<CCoverArt>(__FILE__, __LINE__, peru::P<CAPETag>(this), key, index,
                                         memoryManager());
}

void CAPETag::addPictureItem(const peru::P<peru::IMemoryBlock>& data, int type, const peru::String& description) {
    // Null or zero-size data adds nothing.
    if (!m_apeTag || !data || data->getSize() < 1) return;
    const peru::String key = makeCoverArtKey(type);
    const TagLib::APE::Item item(stringToTagText(key), makeCoverArtValue(description, data.get()), true);
    peru::CMutexLock lock(m_mutex);
    m_apeTag->setItem(upperKey(key), item);
    // The key comes from the type alone, so adding a second picture of the same type overwrites
    // the first item, and the key list gets no duplicate.
    if (findCoverArtKey(key) < 0) m_coverArtKeys.push_back(key);
}

void CAPETag::addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType&, int type) {
    addPictureItem(data, type, peru::String());
}

void CAPETag::addCoverArtFromURI(const peru::P<peru::IURI>& picture, int type) {
    // Only the check: the tag stores no MIME type.
    pictureMimeType(*picture);
    // The picture's file name becomes the description stored in front of the picture bytes.
    addPictureItem(loadURIToMemoryBlock(picture.get(), memoryManager()), type, picture->getFileName());
}

void CAPETag::removeCoverArt(int index) {
    if (!m_apeTag) return;
    peru::CMutexLock lock(m_mutex);
    if (index < 0 || index >= int(m_coverArtKeys.size())) return;
    m_apeTag->removeItem(stringToTagText(m_coverArtKeys[size_t(index)]));
    // Later pictures move down one index. Cover art objects keep the index they were created with.
    m_coverArtKeys.erase(m_coverArtKeys.begin() + index);
}

} // namespace filetag::apetag
