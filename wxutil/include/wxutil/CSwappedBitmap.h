#pragma once
// A bitmap that the framework's object swapper can move out of memory and
// back: it is written as the tag "png" (a framework string) followed by a
// complete PNG file of the bitmap's image, alpha included.

#include <memory>

#include <wx/bitmap.h>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IOutStream.h"
#include "peru/ISerializable.h"

namespace wxutil {

class CSwappedBitmap : public peru::CObject, public peru::ISerializable {
public:
    // Takes the bitmap (may be null).
    explicit CSwappedBitmap(wxBitmap* bitmap);
    ~CSwappedBitmap() override;
    CSwappedBitmap(const CSwappedBitmap&) = delete;
    CSwappedBitmap& operator=(const CSwappedBitmap&) = delete;

    // Writes the bitmap and lets it go.
    void swapOut(peru::IOutStream& out);
    // Reads the bitmap back. A tag other than "png" raises peru::CError
    // "could not restore instance. Unknown bitmap format", PNG data that
    // cannot be decoded peru::CError "could not restore instance. Invalid PNG
    // data"; the object then holds no bitmap.
    void swapIn(peru::IInStream& in);

    // The swapper's side of the same.
    void serialize(peru::IDataOutStream* out) override;
    bool deserialize(peru::IDataInStream* in) override;

    // Null while swapped out.
    wxBitmap* getBitmap() const { return m_bitmap.get(); }

private:
    std::unique_ptr<wxBitmap> m_bitmap;
};

} // namespace wxutil
