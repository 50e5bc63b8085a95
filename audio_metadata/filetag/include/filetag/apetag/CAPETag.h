#pragma once
// The tag of Monkey's Audio files (".ape"): the APE tag, made when the file
// has none. Opening renames alias keys ("TRACKNUMBER" to "TRACK", "DATE" to
// "YEAR", ...). Pictures are binary "Cover Art (...)" items, one per picture
// type, whose value is a UTF-8 description, a zero byte and the picture; the
// keys of the picture items are kept in a list, under a mutex, whose positions
// are the picture indices.

#include <vector>

#include "filetag/CCoverArtFileTagBase.h"
#include "peru/IMutex.h"
#include "peru/String.h"

namespace TagLib::APE {
class File;
class Item;
class Tag;
} // namespace TagLib::APE

namespace filetag::apetag {

class CAPETag : public CCoverArtFileTagBase {
public:
    explicit CAPETag(const peru::P<peru::IURI>& uri);
    ~CAPETag() override;

    // The key of a picture item of the type: "Cover Art (front)", ...
    static peru::String makeCoverArtKey(int type);
    // The picture type a key names; 2 for a key that names none.
    static int parseCoverArtType(const peru::String& key);

    // A copy of the tag's item under the key (any case); an empty item when
    // there is none.
    TagLib::APE::Item getItem(const peru::String& key) const;
    // Puts the item at the picture position, in the tag and in the key list;
    // an item of another key at that position leaves the tag.
    void replaceCoverArtItem(int index, const TagLib::APE::Item& item);

    // The item "ALBUM ARTIST"; an empty text removes it.
    void setAlbumArtist(const peru::String& text) override;
    peru::String getAlbumArtist() override;
    // The item "TRACK"; an empty text removes it.
    void setTrackNumber(const peru::String& text) override;
    // "TRACK", else the tag's track number when it is not 0.
    peru::String getTrackNumber() override;
    // The year number of the text's leading digits; 0 when it has none.
    void setYear(const peru::String& text) override;
    // The tag's year number; empty for 0.
    peru::String getYear() override;
    int getSupportedFields() override { return 1023; }

    int getCoverArtCount() override;
    peru::P<ICoverArt> getCoverArt(int index) override;
    // A picture item with an empty description; the MIME type is not stored.
    // A picture of a type already present replaces it.
    void addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                     int type) override;
    // The description is the picture file's name.
    void addCoverArtFromURI(const peru::P<peru::IURI>& picture, int type) override;
    void removeCoverArt(int index) override;

protected:
    std::unique_ptr<TagLib::File> createFile(const std::string& fileName) override;
    void attachTags() override;
    void detachTags() override;
    // Strips the ID3v1 tag, then saves.
    bool saveFile() override;
    TagLib::Tag* genericTag() const override;

private:
    void renameAliasKeys();
    void rebuildCoverArtKeys();
    // Position in the key list ignoring case; -1 when absent. Call with the
    // mutex held.
    int findCoverArtKey(const peru::String& key) const;
    void addPictureItem(const peru::P<peru::IMemoryBlock>& data, int type, const peru::String& description);
    void setTextItem(const char* key, const peru::String& text);
    peru::String itemText(const char* key) const;

    TagLib::APE::Tag* m_apeTag = nullptr;
    std::vector<peru::String> m_coverArtKeys;  // guarded by m_mutex
    peru::P<peru::IMutex> m_mutex;
};

} // namespace filetag::apetag
