#pragma once
// An immutable thumbnail description, one per preview size a web service
// announces. It keeps its own copy of the URI, so the caller's URI may change.

#include <cstdint>

#include "peru/CMimeType.h"
#include "peru/CObject.h"
#include "peru/IThumbnail.h"
#include "peru/P.h"

namespace peru {

class CThumbnail : public CObject, public virtual IThumbnail {
public:
    CThumbnail(const IURI& uri, const gui::CSize& size, const CMimeType& mimeType);
    ~CThumbnail() override;

    P<IURI> getURI() const override;
    gui::CSize getSize() const override;
    CMimeType getMimeType() const override;

private:
    P<IURI> m_uri;
    int32_t m_width;
    int32_t m_height;
    CMimeType m_mimeType;
};

} // namespace peru
