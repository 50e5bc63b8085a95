#pragma once
// One picture of a tag: its MIME type, its picture type (coverArtType.h) and
// its bytes.

#include "peru/CMimeType.h"
#include "peru/IBase.h"
#include "peru/IMemoryBlock.h"
#include "peru/P.h"

namespace filetag {

class ICoverArt : public virtual peru::IBase {
public:
    // Reading the picture corrected its MIME type or repaired its data.
    virtual bool isCorrected() = 0;
    virtual peru::CMimeType getMimeType() = 0;
    virtual void setMimeType(const peru::CMimeType& mimeType) = 0;
    virtual int getType() = 0;
    virtual void setType(int type) = 0;
    // A new block with a copy of the picture's bytes; null when it has none.
    virtual peru::P<peru::IMemoryBlock> getData() = 0;
    virtual void setData(const peru::P<peru::IMemoryBlock>& data) = 0;
    virtual unsigned int getDataSize() = 0;
};

} // namespace filetag
