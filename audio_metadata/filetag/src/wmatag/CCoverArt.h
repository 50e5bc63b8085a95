#pragma once
// A picture of an ASF tag ("WM/Picture"), holding its own copy: nothing set
// on it reaches the tag or the file. A stored MIME type text that is no MIME
// type is replaced, in the copy, by the type found from the bytes.

#include <taglib/asfpicture.h>

#include "filetag/ICoverArt.h"
#include "peru/CObject.h"
#include "peru/IMemoryManager.h"

namespace filetag::wmatag {

class CCoverArt : public peru::CObject, public virtual ICoverArt {
public:
    // The memory manager may be null.
    CCoverArt(const TagLib::ASF::Picture& picture, peru::IMemoryManager* manager);

    bool isCorrected() override { return m_mimeTypeCorrected; }
    peru::CMimeType getMimeType() override;
    void setMimeType(const peru::CMimeType& mimeType) override;
    int getType() override;
    void setType(int type) override;
    peru::P<peru::IMemoryBlock> getData() override;
    void setData(const peru::P<peru::IMemoryBlock>& data) override;
    unsigned int getDataSize() override;

private:
    TagLib::ASF::Picture m_picture;
    peru::P<peru::IMemoryManager> m_memoryManager;
    bool m_mimeTypeCorrected = false;
};

} // namespace filetag::wmatag
