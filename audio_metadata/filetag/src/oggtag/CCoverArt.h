#pragma once
// A picture of a Vorbis comment (Ogg Vorbis and Opus). It keeps its own copy
// of the picture block and the Base64 text of its rendered block as a key; a
// change to the copy is written back by finding the comment's picture with
// that key again, so the changed picture keeps its place. When the picture
// was removed or changed through another object, no picture has the key and
// the write-back changes nothing.

#include <memory>

#include "filetag/ICoverArt.h"
#include "peru/CObject.h"
#include "peru/IMemoryManager.h"
#include "peru/String.h"

namespace TagLib {
namespace FLAC {
class Picture;
}
namespace Ogg {
class XiphComment;
}
} // namespace TagLib

namespace filetag::oggtag {

class CCoverArt : public peru::CObject, public virtual ICoverArt {
public:
    // The key is the Base64 text of the picture's rendered block; the
    // comment belongs to the open tag.
    CCoverArt(TagLib::Ogg::XiphComment* comment, const peru::String& key, peru::IMemoryManager* manager);
    ~CCoverArt() override;

    // The Base64 text of a picture's rendered block.
    static peru::String pictureKey(const TagLib::FLAC::Picture& picture);

    bool isCorrected() override { return m_mimeTypeCorrected; }
    peru::CMimeType getMimeType() override;
    void setMimeType(const peru::CMimeType& mimeType) override;
    int getType() override;
    void setType(int type) override;
    peru::P<peru::IMemoryBlock> getData() override;
    void setData(const peru::P<peru::IMemoryBlock>& data) override;
    unsigned int getDataSize() override;

private:
    void writeBack();

    std::unique_ptr<TagLib::FLAC::Picture> m_picture;
    peru::String m_key;
    TagLib::Ogg::XiphComment* m_comment;
    peru::P<peru::IMemoryManager> m_memoryManager;
    bool m_mimeTypeCorrected = false;
};

} // namespace filetag::oggtag
