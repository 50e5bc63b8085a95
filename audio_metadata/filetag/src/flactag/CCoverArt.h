#pragma once
// A picture block of a FLAC file, worked on in place: changes reach the file
// at the tag's next save. A stored MIME type text that is no MIME type is
// replaced at once. The block belongs to the open file: the object must not be
// used after the tag's close or after the picture was removed.

#include "filetag/ICoverArt.h"
#include "peru/CObject.h"
#include "peru/IMemoryManager.h"

namespace TagLib::FLAC {
class Picture;
}

namespace filetag::flactag {

class CCoverArt : public peru::CObject, public virtual ICoverArt {
public:
    // The memory manager may be null.
    CCoverArt(TagLib::FLAC::Picture* picture, peru::IMemoryManager* manager);

    bool isCorrected() override { return m_mimeTypeCorrected; }
    peru::CMimeType getMimeType() override;
    void setMimeType(const peru::CMimeType& mimeType) override;
    int getType() override;
    void setType(int type) override;
    peru::P<peru::IMemoryBlock> getData() override;
    void setData(const peru::P<peru::IMemoryBlock>& data) override;
    unsigned int getDataSize() override;

private:
    TagLib::FLAC::Picture* m_picture;
    peru::P<peru::IMemoryManager> m_memoryManager;
    bool m_mimeTypeCorrected = false;
};

} // namespace filetag::flactag
