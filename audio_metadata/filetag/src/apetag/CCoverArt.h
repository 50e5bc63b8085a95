#pragma once
// A picture item of an APE tag. It keeps a copy of the item and its position
// in the editor's key list; a change makes a new item that the editor puts at
// that position. The picture starts after the first zero byte of the value
// (the end of the description); an item without one holds no picture.

#include <taglib/apeitem.h>

#include "filetag/ICoverArt.h"
#include "filetag/apetag/CAPETag.h"
#include "peru/CObject.h"
#include "peru/IMemoryManager.h"
#include "peru/String.h"

namespace filetag::apetag {

class CCoverArt : public peru::CObject, public virtual ICoverArt {
public:
    CCoverArt(const peru::P<CAPETag>& editor, const peru::String& key, int index, peru::IMemoryManager* manager);

    bool isCorrected() override { return m_modified; }
    peru::CMimeType getMimeType() override { return peru::CMimeType(m_mimeType); }
    // Kept by the object only; the tag stores no MIME type.
    void setMimeType(const peru::CMimeType& mimeType) override { m_mimeType = mimeType.toString(); }
    // The type the item's key names.
    int getType() override;
    void setType(int type) override;
    peru::P<peru::IMemoryBlock> getData() override;
    // Drops the description.
    void setData(const peru::P<peru::IMemoryBlock>& data) override;
    // The whole value: description, zero byte and picture.
    unsigned int getDataSize() override;

private:
    void readItem();
    bool holdsBinary() const;

    peru::P<CAPETag> m_editor;
    const int m_index;
    TagLib::APE::Item m_item;
    peru::String m_mimeType;
    unsigned m_pictureOffset = 1;
    peru::P<peru::IMemoryManager> m_memoryManager;
    bool m_modified = false;
};

} // namespace filetag::apetag
