#pragma once
// One attached-picture frame ("APIC") of an ID3v2 tag as a picture, worked on
// in place: changes reach the tag at once. Reading mends two faults of stored
// pictures: a MIME type text that is no MIME type is replaced by the type
// found from the bytes (or from the old text), and JPEG data that starts at
// its JFIF marker's length byte is handed out with the five missing bytes put
// back. The frame belongs to the tag: the object must not be used after the
// tag's close or after its frame was removed.

#include "filetag/ICoverArt.h"
#include "peru/CObject.h"
#include "peru/IMemoryManager.h"

namespace TagLib::ID3v2 {
class AttachedPictureFrame;
}

namespace filetag::id3tag {

class CCoverArt : public peru::CObject, public virtual ICoverArt {
public:
    // Without a memory manager the picture makes its own.
    CCoverArt(TagLib::ID3v2::AttachedPictureFrame* frame, peru::IMemoryManager* manager);

    bool isCorrected() override { return m_mimeTypeCorrected || m_dataRepaired; }
    // Raises the MIME error when the stored text is still no MIME type.
    peru::CMimeType getMimeType() override;
    void setMimeType(const peru::CMimeType& mimeType) override;
    int getType() override;
    void setType(int type) override;
    peru::P<peru::IMemoryBlock> getData() override;
    // Also empties the description once the data was handed out repaired.
    void setData(const peru::P<peru::IMemoryBlock>& data) override;
    // The stored bytes, without the five a repair adds.
    unsigned int getDataSize() override;

private:
    void correctMimeType();

    TagLib::ID3v2::AttachedPictureFrame* m_frame;
    peru::P<peru::IMemoryManager> m_memoryManager;
    bool m_mimeTypeCorrected = false;
    bool m_dataRepaired = false;
};

} // namespace filetag::id3tag
