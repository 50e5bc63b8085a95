#pragma once
// Files dropped on a window. The event owns its list of URIs; the producer
// adds one copy per dropped file after construction.

#include "peru/gui/IFileDropEvent.h"
#include "peru/gui/TEvent.h"

namespace peru {
class CArray;
class IURI;
}

namespace peru::gui {

class CFileDropEvent : public TEvent<IFileDropEvent> {
public:
    // Appends every element of files (URIs) when it is given.
    CFileDropEvent(IBase* source, const CPoint& position, IEnum* files);
    ~CFileDropEvent() override;

    // Appends a copy of the URI, so later changes of it do not reach the event.
    void addFileURI(const IURI& uri);

    CPoint getPosition() const override;
    P<IEnum> getFileURIs() const override;

private:
    CPoint m_position;
    P<CArray> m_files;
};

}  // namespace peru::gui
