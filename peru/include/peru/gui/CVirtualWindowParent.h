#pragma once
// Makes light-weight child windows work inside one host window: the canvas
// core window of the host owns one parent, which registers itself with the
// host only for the kinds of events its virtual windows want, finds the
// virtual window under the pointer (the front-most visible one whose handler
// hits; events it does not want go nowhere), translates positions into its
// coordinates, tracks hover, focus and drags, paints the virtual windows in
// stacking order and routes key events to the focused one.
//
// The parent holds its host without a reference and takes itself off the
// host's listener lists when it is destroyed, so its owner must release it
// while the host is still whole.

#include <memory>
#include <vector>

#include "peru/CObject.h"
#include "peru/ITimer.h"
#include "peru/ITimerManager.h"
#include "peru/gui/CPoint.h"
#include "peru/gui/IFileDropListener.h"
#include "peru/gui/IMouseButtonListener.h"
#include "peru/gui/IMouseCrossListener.h"
#include "peru/gui/IMouseDragListener.h"
#include "peru/gui/IMouseMoveListener.h"
#include "peru/gui/IVirtualWindowParent.h"
#include "peru/gui/IWindowFocusListener.h"

namespace peru::gui {

class IDraw;
class IKeyEvent;

class CVirtualWindowParent : public CObject,
                             public virtual IVirtualWindowParent,
                             public virtual IMouseMoveListener,
                             public virtual IMouseButtonListener,
                             public virtual IMouseCrossListener,
                             public virtual IFileDropListener,
                             public virtual IWindowFocusListener,
                             public virtual IMouseDragListener {
public:
    static constexpr int HOVER_INTERVAL_MS = 500;

    // The host must be a window (CCastError otherwise); null stays null. The
    // hover timer comes from timers, the process-wide timer manager for null.
    explicit CVirtualWindowParent(IBase* host, const P<ITimerManager>& timers = nullptr);
    ~CVirtualWindowParent() override;
    CVirtualWindowParent(const CVirtualWindowParent&) = delete;
    CVirtualWindowParent& operator=(const CVirtualWindowParent&) = delete;

    void addVirtualWindow(IWindow* window, IVirtualWindow* handler, int events) override;
    void removeVirtualWindow(IVirtualWindow* handler) override;
    void setVirtualWindowEvents(IVirtualWindow* handler, int events) override;
    void setFocusedVirtualWindow(IVirtualWindow* handler) override;
    void setMouseCursor(const P<IMouseCursor>& cursor) override;
    void setToolTip(const String& text) override;
    bool repaintVirtualWindow(IVirtualWindow* handler, const CRect* part) override;
    bool invalidateVirtualWindow(IVirtualWindow* handler, const CRect* part) override;
    void updateVirtualWindow(IVirtualWindow* handler) override;
    void raiseVirtualWindow(IVirtualWindow* handler) override;
    void invalidateHostRects(IVirtualWindow* handler, const CRect* first,
                             const CRect* second) override;
    CSize measureText(const String& text, IFont* font) override;

    void onMouseMove(IMouseMoveEvent* event) override;
    void onMouseButton(IMouseButtonEvent* event) override;
    void onMouseCross(IMouseCrossEvent* event) override;
    void onFileDrop(IFileDropEvent* event) override;
    void onFocusChanged(IWindow* window) override;
    void onDragStart(IMouseDragEvent* event) override;
    void onDragMove(IMouseDragEvent* event) override;
    void onDragEnd(IMouseDragEvent* event, bool cancelled) override;

    bool hasVirtualWindows() const;
    // Paints the visible virtual windows that meet the clipping rectangle,
    // back to front.
    void paintVirtualWindows(IDraw* draw);
    // The focused virtual window (by its window's hasFocus) gets the event.
    bool routeKeyEvent(IKeyEvent* event);
    // part (in the virtual window's coordinates) or the whole virtual window
    // in host coordinates; false when the handler is not registered.
    bool getVirtualWindowRect(IVirtualWindow* handler, const CRect* part, CRect& out);
    // Forgets focus, hover and drag and zeroes the use counts. Only for a
    // parent without records: with records the counts would no longer match
    // the registrations with the host.
    virtual void clearState();

private:
    struct Record {
        IWindow* window = nullptr;
        IVirtualWindow* handler = nullptr;
        int events = 0;
        bool registered = true;

        bool wants(int kind) const { return (events & kind) != 0; }
    };
    using RecordPtr = std::shared_ptr<Record>;

    // One per event bit, in the order of the bits.
    enum Kind { USE_MOVES, USE_BUTTONS, USE_CROSSINGS, USE_DRAGS, USE_FILES, USE_FOCUS, KIND_COUNT };

    RecordPtr find(const IVirtualWindow* handler) const;
    RecordPtr findByWindow(const IWindow* window) const;
    int indexOf(const Record* record) const;
    // The front-most visible record whose handler hits the position.
    RecordPtr target(const CPoint& position) const;
    void changeEvents(Record& record, int events);
    // Calls call(handler, window) when the record is registered and wants
    // the kind of event; record and handler are held for the call.
    template <class Call>
    void tell(const RecordPtr& record, int kind, Call&& call);
    void useKind(Kind kind);
    void releaseKind(Kind kind);
    void hover(const RecordPtr& record);
    void leaveHovered();
    void startHoverTimer();
    void stopHoverTimer();
    void onHoverTick();

    IWindow* m_host = nullptr;
    std::vector<RecordPtr> m_records;
    RecordPtr m_focused;
    RecordPtr m_hovered;
    int m_useCounts[KIND_COUNT] = {};
    bool m_savedAcceptsFiles = false;
    RecordPtr m_dragged;
    P<ITimer> m_hoverTimer;
    P<ITimerManager> m_timers;
};

}  // namespace peru::gui
