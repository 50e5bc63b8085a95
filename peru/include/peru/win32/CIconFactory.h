#pragma once
// The icon factory: "winsysicon", "winresicon", "iconfile", "winHandle",
// "winModRes" and "embeddedresourceicon" URIs, and any other URI as an icon
// file. Stock icons of Windows modules are themed freedesktop icons here.

#include "peru/CObject.h"
#include "peru/IIconFactory.h"

namespace peru::win32 {

class CIconFactory : public CObject, public IIconFactory {
public:
    CIconFactory();

    P<IIcon> loadIcon(const P<IURI>& uri, int32_t width, int32_t height) override;
    P<IIcon> tryLoadIcon(const P<IURI>& uri, int32_t width, int32_t height) override;
    P<IURI> getStandardIconURI(int32_t kind) override;
    P<IURI> createEmbeddedIconURI(const void* firstRow, int32_t stride, int32_t height) override;

private:
    bool m_isVistaOrLater;
};

} // namespace peru::win32
