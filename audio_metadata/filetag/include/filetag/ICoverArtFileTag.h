#pragma once
// A tag that holds pictures: lists them by position in the order of the file,
// adds and removes them. Reached from an IFileTag with
// peru::tryCast<filetag::ICoverArtFileTag>.

#include "filetag/ICoverArt.h"
#include "filetag/IFileTag.h"
#include "peru/CMimeType.h"
#include "peru/IMemoryBlock.h"
#include "peru/IMemoryManager.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace filetag {

class ICoverArtFileTag : public virtual IFileTag {
public:
    // The manager of picture data from now on; may be null.
    virtual void setMemoryManager(const peru::P<peru::IMemoryManager>& manager) = 0;
    virtual int getCoverArtCount() = 0;
    // Null for a position that holds no picture.
    virtual peru::P<ICoverArt> getCoverArt(int index) = 0;
    // Appends a picture; a null or empty block adds nothing.
    virtual void addCoverArt(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                             int type) = 0;
    // Appends the whole content of the picture file, with the MIME type of
    // its extension. An unknown extension raises "Incomplete Mimetype: ",
    // a file that cannot be opened the stream manager's error.
    virtual void addCoverArtFromURI(const peru::P<peru::IURI>& picture, int type) = 0;
    // Nothing when there is no picture at that position.
    virtual void removeCoverArt(int index) = 0;
};

} // namespace filetag
