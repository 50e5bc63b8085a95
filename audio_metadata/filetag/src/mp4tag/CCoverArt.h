#pragma once
// An entry of the "covr" list of an MP4 tag. MP4 pictures carry no type and
// cannot be changed in place: the type is fixed at creation, the setters do
// nothing, and a caller changes a picture by removing and adding it.

#include <taglib/mp4coverart.h>

#include "filetag/ICoverArt.h"
#include "peru/CObject.h"
#include "peru/IMemoryManager.h"

namespace filetag::mp4tag {

class CCoverArt : public peru::CObject, public virtual ICoverArt {
public:
    CCoverArt(const TagLib::MP4::CoverArt& entry, int type, peru::IMemoryManager* manager);

    bool isCorrected() override { return false; }
    // By the entry's format; "image/unknown" for formats other than JPEG,
    // PNG, GIF and BMP.
    peru::CMimeType getMimeType() override;
    void setMimeType(const peru::CMimeType&) override {}
    int getType() override { return m_type; }
    void setType(int) override {}
    peru::P<peru::IMemoryBlock> getData() override;
    void setData(const peru::P<peru::IMemoryBlock>&) override {}
    // The entry's byte count.
    unsigned int getDataSize() override;

private:
    TagLib::MP4::CoverArt m_entry;
    const int m_type;
    peru::P<peru::IMemoryManager> m_memoryManager;
};

} // namespace filetag::mp4tag
