/*
 * Holds a thumbnail's URI, pixel size and MIME type; the constructor keeps a clone of the given
 * URI and stores the size as width and height, which getSize joins again.
 */
#include "peru/CThumbnail.h"

namespace peru {

CThumbnail::CThumbnail(const IURI& uri, const gui::CSize& size, const CMimeType& mimeType)
    : m_uri(uri.clone()), m_width(size.width), m_height(size.height), m_mimeType(mimeType) {}

CThumbnail::~CThumbnail() = default;

P<IURI> CThumbnail::getURI() const {
    return m_uri;
}

gui::CSize CThumbnail::getSize() const {
    return gui::CSize(m_width, m_height);
}

CMimeType CThumbnail::getMimeType() const {
    return m_mimeType;
}

} // namespace peru
