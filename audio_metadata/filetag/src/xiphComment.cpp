// Vorbis comment fields and FLAC picture blocks.

#include "xiphComment.h"

#include "filetag/coverArtType.h"
#include "tagText.h"

namespace filetag::xiph {

peru::String firstValue(const TagLib::Ogg::XiphComment* comment, std::initializer_list<const char*> keys) {
    if (!comment) return peru::String();
    const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
    for (const char* key : keys) {
        const auto found = fields.find(key);
        // Keys are tried in the given order, and a key that is present but holds no values does
        // not stop the search.
        if (found != fields.end() && !found->second.isEmpty()) return tagTextToString(found->second.front());
    }
    return peru::String();
}

void setYear(TagLib::Ogg::XiphComment* comment, const peru::String& text) {
    if (!comment) return;
    // "YEAR" is removed in every case, so afterwards only "DATE" can hold the year.
    comment->removeFields("YEAR");
    if (text->isEmpty()) {
        comment->removeFields("DATE");
        return;
    }
    // The true argument makes the new value replace any earlier "DATE" values.
    comment->addField("DATE", stringToTagText(text), true);
}

void setField(TagLib::Ogg::XiphComment* comment, const char* key, const peru::String& text) {
    // Replacing means the key's earlier values go before the new one is added.
    if (comment) comment->addField(key, stringToTagText(text), true);
}

TagLib::FLAC::Picture* makePicture(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                                   int type) {
    if (!data || data->getSize() < 1) return nullptr;
    // The picture is allocated with new and returned as a raw pointer, so the caller must take
    // ownership of it.
    auto* picture = new TagLib::FLAC::Picture();
    picture->setData(blockToBytes(data.get()));
    picture->setMimeType(stringToTagText(mimeType.toString()));
    // The framework type is stored as its standard number, so type 0, for example, becomes 3.
    picture->setType(static_cast<TagLib::FLAC::Picture::Type>(toStandardPictureType(type)));
    return picture;
}

} // namespace filetag::xiph
