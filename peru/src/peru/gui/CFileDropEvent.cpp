/*
 * Records where files were dropped and their URIs. The constructor copies any given enumeration
 * into an owned array, addFileURI appends a clone of its argument, and getFileURIs enumerates that
 * array.
 */
#include "peru/gui/CFileDropEvent.h"

#include "peru/CArray.h"
#include "peru/IEnum.h"
#include "peru/IURI.h"

namespace peru::gui {

CFileDropEvent::CFileDropEvent(IBase* source, const CPoint& position, IEnum* files)
    : TEvent(source), m_position(position), m_files(CArray::create(__FILE__, __LINE__, 10)) {
    if (files) m_files->addAll(files);
}

CFileDropEvent::~CFileDropEvent() = default;

void CFileDropEvent::addFileURI(const IURI& uri) {
    P<IURI> copy = uri.clone();
    m_files->add(copy.get());
}

CPoint CFileDropEvent::getPosition() const { return m_position; }

P<IEnum> CFileDropEvent::getFileURIs() const { return m_files->createEnum(); }

}  // namespace peru::gui
