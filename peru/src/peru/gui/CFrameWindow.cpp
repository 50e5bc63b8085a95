/*
 * Provides a top-level window that keeps its frame settings locally and forwards each change to a
 * core frame window when one exists. realize asks the window system's factory for that core,
 * wrapping a native handle when one is set; setOwner and setNativeWindowHandle release the core
 * and create a new one. Getters first sync the rect, restore rect and maximized flag from the
 * core. Without a core, maximizing is emulated: the restore rect is remembered, and the window
 * falls back to it before any move or resize. The two fit methods run layout passes until the
 * window's size settles around its content.
 */
#include "peru/gui/CFrameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "frailSnapshot.h"
#include "peru/ILogManager.h"
#include "peru/cast.h"
#include "peru/gui/ICoreFrameWindowFactory.h"
#include "peru/gui/IWindowSystem.h"
#include "peru/gui/coreWindowFactoryTypes.h"
#include "updatePasses.h"

namespace peru::gui {

namespace {

// Name used both for log messages and as the label for repeatUntilSettled calls.
constexpr const char* COMPONENT = "peru.gui.CFrameWindow";
// Passes 0 to 8 adjust the size; pass 9 only settles it.
constexpr int LAST_ASPECT_PASS = 9;
// Ratio assumed when the content settles at zero height, so flat content counts as very wide.
constexpr double RATIO_OF_FLAT_CONTENT = 100000.0;

void logWarning(const char* text) { getLogManager()->logWarning(String(COMPONENT), String(text)); }

// value + 0.5 truncated, kept within 0 .. INT32_MAX; clamped tells whether
// the value lay outside (or was not a number).
int32_t roundedSize(double value, bool& clamped) {
    const double rounded = value + 0.5;
    if (std::isnan(rounded) || rounded < 0.0) {
        clamped = true;
        return 0;
    }
    constexpr double LIMIT = static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0;
    // 2^31 is exact as a double, so any rounded value below it converts to int32 without overflow.
    // For example, 12.4 becomes 12 and 12.5 becomes 13.
    if (rounded >= LIMIT) {
        clamped = true;
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

int32_t clampedToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

CFrameWindow::CFrameWindow(int style, const String& title, const P<IAction>& closeAction,
                           const P<CValueList>& options, const P<IWindowSystem>& windowSystem)
    : CWindow(options, windowSystem) {
    // The options-only constructor below skips initFrame, so it neither sets these fields nor
    // creates a core.
    initFrame(style, title, closeAction);
}

CFrameWindow::CFrameWindow(const P<CValueList>& options, const P<IWindowSystem>& windowSystem)
    : CWindow(options, windowSystem) {}

CFrameWindow::~CFrameWindow() { dispose(); }

void CFrameWindow::initFrame(int style, const String& title, const P<IAction>& closeAction) {
    m_style = style;
    m_opacity = 1.0;
    m_nativeWindowHandle = 0;
    setVisibleFlag(false);
    m_resizable = true;
    m_alwaysOnTop = false;
    m_maximized = false;
    setText(title);
    if (closeAction) setCloseAction(closeAction);
    realize();
}

void CFrameWindow::setResizable(bool resizable) {
    // Forwarded to the core when one exists; the local copy answers isResizable either way. The
    // other setters follow the same pattern.
    if (m_coreFrameWindow) m_coreFrameWindow->setResizable(resizable);
    m_resizable = resizable;
}

bool CFrameWindow::isResizable() const { return m_resizable; }

void CFrameWindow::setShape(const P<IShapeMask>& shape) {
    if (m_coreFrameWindow) m_coreFrameWindow->setShape(shape);
    m_shape = shape;
    // A null shape is stored and forwarded but leaves the window size unchanged.
    if (!shape) return;
    CSize size = shape->getSize();
    if (size.width < 0 || size.height < 0) {
        logWarning("A window shape with a negative width or height sizes the window as empty.");
        // For example, a shape of -5 x 20 sizes the window 0 x 20.
        size = CSize(std::max(size.width, 0), std::max(size.height, 0));
    }
    setSize(size);
}

P<IShapeMask> CFrameWindow::getShape() const { return m_shape; }

void CFrameWindow::setOpacity(double opacity) {
    // Equal values return early. A NaN never compares equal, so it is always forwarded.
    if (opacity == m_opacity) return;
    if (m_coreFrameWindow) m_coreFrameWindow->setOpacity(opacity);
    m_opacity = opacity;
}

double CFrameWindow::getOpacity() const { return m_opacity; }

void CFrameWindow::setAlwaysOnTop(bool alwaysOnTop) {
    if (m_coreFrameWindow) m_coreFrameWindow->setAlwaysOnTop(alwaysOnTop);
    m_alwaysOnTop = alwaysOnTop;
}

bool CFrameWindow::isAlwaysOnTop() const { return m_alwaysOnTop; }

int CFrameWindow::getStyle() const { return m_style; }

void CFrameWindow::setMaximized(bool maximized) {
    // Synced first so the comparison uses the core's current maximized state.
    syncFromCore();
    if (maximized == m_maximized) return;
    m_maximized = maximized;
    if (m_coreFrameWindow) {
        m_coreFrameWindow->setMaximized(maximized);
        return;
    }
    // Without a core, maximizing only remembers the current rect as the restore rect and notifies
    // listeners. Restoring puts that rect back through CWindow::setRect, skipping this class's
    // override.
    if (maximized) {
        m_restoreRect = CLayoutGroup::getRect();
        notifyRectListeners();
    } else {
        CWindow::setRect(m_restoreRect);
    }
}

bool CFrameWindow::isMaximized() {
    syncFromCore();
    return m_maximized;
}

CRect CFrameWindow::getRestoreRect() {
    // With a core, the restore rect comes straight from it rather than from the cached copy.
    return m_coreFrameWindow ? m_coreFrameWindow->getRestoreRect() : m_restoreRect;
}

void CFrameWindow::setOwner(const P<IWindow>& owner) {
    // Changing the owner releases the core and creates a new one; setNativeWindowHandle does the
    // same.
    unrealize();
    m_owner = owner;
    realize();
}

void CFrameWindow::setNativeWindowHandle(int handle) {
    unrealize();
    m_nativeWindowHandle = handle;
    realize();
}

P<IWindow> CFrameWindow::getOwner() const { return m_owner; }

void CFrameWindow::setCloseAction(const P<IAction>& action) {
    m_closeAction = action;
    if (m_coreFrameWindow) m_coreFrameWindow->setCloseAction(action);
}

P<IAction> CFrameWindow::getCloseAction() const { return m_closeAction; }

void CFrameWindow::addFrameWindowListener(IFrameWindowListener* listener) {
    if (!listener) return;
    if (m_coreFrameWindow) m_coreFrameWindow->addFrameWindowListener(listener);
    // The local list records whether the listener is owned (false here, true in the owned
    // variant); the core gets its own registration.
    m_listeners.add(listener, false);
}

void CFrameWindow::addOwnedFrameWindowListener(IFrameWindowListener* listener) {
    if (!listener) return;
    if (m_coreFrameWindow) m_coreFrameWindow->addOwnedFrameWindowListener(listener);
    m_listeners.add(listener, true);
}

bool CFrameWindow::removeFrameWindowListener(IFrameWindowListener* listener) {
    if (m_coreFrameWindow) m_coreFrameWindow->removeFrameWindowListener(listener);
    // The result reflects only the local list, not the core's.
    return m_listeners.remove(listener);
}

P<IFrailEnum> CFrameWindow::getFrameWindowListeners() const { return frailSnapshot(m_listeners); }

// Each pass lets the content settle at the size asked for, then asks for a
// size halfway between the content's ratio and the wanted one.
void CFrameWindow::fitToContentWithAspectRatio(int kind, double ratio) {
    // A zero, negative, infinite or NaN ratio still runs one settling pass and then ends the
    // fitting.
    const bool usableRatio = std::isfinite(ratio) && ratio > 0.0;
    if (!usableRatio) {
        logWarning("An aspect ratio that is not a positive finite number leaves the window at "
                   "the size of its content.");
    }
    // The hint starts at 0 x 0 with neither dimension fixed. The minimums stop later passes from
    // shrinking below the size the previous pass asked for.
    CSizeHint hint(0, 0, false, false);
    int32_t minimumWidth = 0;
    int32_t minimumHeight = 0;
    bool clamped = false;
    invalidateLayout();
    setSizeHint(hint);
    bool reached = false;
    // At most nine adjusting passes run. Pass 9, or the pass after reached is set, fixes both
    // dimensions and runs one final update.
    for (int pass = 0; pass <= LAST_ASPECT_PASS; ++pass) {
        if (pass == LAST_ASPECT_PASS || reached) {
            hint.widthSet = true;
            hint.heightSet = true;
            setSizeHint(hint);
            updateLayout(false);
            break;
        }
        updateLayout(true);
        // Each round takes the content's own hint, raised to the minimums, until the layout stops
        // asking for another round.
        const bool settled = repeatUntilSettled(COMPONENT, [&] {
            const CSizeHint content = computeSizeHint(kind);
            hint.width = std::max(content.width, minimumWidth);
            hint.height = std::max(content.height, minimumHeight);
            setSizeHint(hint);
            return updateLayout(true);
        });
        // Content that does not settle ends the fitting after its first cut-off.
        if (!settled || !usableRatio) {
            reached = true;
            continue;
        }
        // Worked case: ratio 2 with content settling at 100 x 100 gives an actual ratio of 1 and a
        // quotient of 0.5, so middle is 1.5.
        const double actual = hint.height == 0 ? RATIO_OF_FLAT_CONTENT
                                               : static_cast<double>(hint.width) / hint.height;
        const double quotient = actual / ratio;
        // Within 5 percent counts as reached. Ratio 1.5 with an actual ratio of 1.55 gives a
        // quotient near 1.03.
        if (quotient >= 0.95 && quotient <= 1.05) {
            reached = true;
            continue;
        }
        const double middle = (actual + ratio) * 0.5;
        double newWidth = 0.0;
        double newHeight = 0.0;
        // Content too narrow: the width becomes middle times height, and the height follows from
        // the wanted ratio. So 100 x 100 with ratio 2 asks for 150 x 75, and the width floor
        // becomes 150.
        if (middle > actual) {
            newWidth = middle * hint.height;
            newHeight = newWidth / ratio;
            minimumWidth = roundedSize(newWidth, clamped);
            minimumHeight = 0;
        } else {
            // Content too wide: the height becomes width over middle. With ratio 1 and content of
            // 300 x 100, middle is 2, giving 150 x 150 and a height floor of 150.
            newHeight = hint.width / middle;
            newWidth = newHeight * ratio;
            minimumHeight = roundedSize(newHeight, clamped);
            minimumWidth = 0;
        }
        hint.width = roundedSize(newWidth, clamped);
        hint.height = roundedSize(newHeight, clamped);
        setSizeHint(hint);
    }
    // A single warning covers every clamp across all passes.
    if (clamped) logWarning("A size asked for by the aspect ratio was clamped to the int range.");
    // Places the window at its current position, using the final hint as its size.
    placeAt(getPosition());
}

void CFrameWindow::fitToContent(int kind, const CSizeHint* fixed) {
    const CSize size = getSize();
    // Starts from the current size with neither dimension fixed. A non-zero dimension in fixed
    // overrides the current one and brings its own set flag.
    CSizeHint hint(size.width, size.height, false, false);
    invalidateLayout();
    if (fixed && fixed->width != 0) {
        hint.width = fixed->width;
        hint.widthSet = fixed->widthSet;
    }
    if (fixed && fixed->height != 0) {
        hint.height = fixed->height;
        hint.heightSet = fixed->heightSet;
    }
    setSizeHint(hint);
    updateLayout(true);
    repeatUntilSettled(COMPONENT, [&] {
        const CSizeHint content = computeSizeHint(kind);
        // Only dimensions not yet marked as set take the content's value. So a fixed width stays
        // while the height follows the content.
        if (!hint.widthSet) {
            hint.width = content.width;
            hint.widthSet = content.widthSet;
        }
        if (!hint.heightSet) {
            hint.height = content.height;
            hint.heightSet = content.heightSet;
        }
        setSizeHint(hint);
        return updateLayout(false);
    });
    placeAt(getPosition());
}

void CFrameWindow::centerOn(IWindow* window) {
    if (!window) {
        // A null target means the screen, which needs a core; without one the window does not
        // move.
        if (m_coreFrameWindow) m_coreFrameWindow->centerOnScreen();
        return;
    }
    const CSize own = getSize();
    const CRect target = window->getRect();
    int64_t x = target.x;
    int64_t y = target.y;
    // Adds each parent's position while climbing until a frame window is reached. For a child W of
    // frame F, x is W.x plus F.x; a frame target adds nothing.
    for (P<IWindow> reached = window; !tryCast<IFrameWindow>(reached.get());) {
        reached = reached->getParentWindow();
        if (!reached) break;
        const CPoint position = reached->getPosition();
        x += position.x;
        y += position.y;
    }
    // Halves truncated towards zero.
    x += (static_cast<int64_t>(target.width) - own.width) / 2;
    // With a target width of 101 and an own width of 200, the x offset is -99 / 2 = -49.
    y += (static_cast<int64_t>(target.height) - own.height) / 2;
    // The sums are kept in 64 bits and clamped to the int32 range only here.
    setPosition(CPoint(clampedToInt(x), clampedToInt(y)));
}

void CFrameWindow::centerOnOwner() { centerOn(m_owner); }

void CFrameWindow::setPosition(const CPoint& position) {
    // In emulated maximizing, this first falls back to the restore rect, which then becomes the
    // base for the move. The size and rect setters do the same.
    leaveMaximizedForChange();
    CWindow::setPosition(position);
}

CPoint CFrameWindow::getPosition() {
    // Getters sync from the core first so they report the core window's current values.
    syncFromCore();
    return CWindow::getPosition();
}

void CFrameWindow::setSize(const CSize& size) {
    leaveMaximizedForChange();
    CWindow::setSize(size);
}

CSize CFrameWindow::getSize() {
    syncFromCore();
    return CWindow::getSize();
}

void CFrameWindow::setRect(const CRect& rect) {
    leaveMaximizedForChange();
    CWindow::setRect(rect);
}

CRect CFrameWindow::getRect() {
    syncFromCore();
    return CWindow::getRect();
}

void CFrameWindow::placeAt(const CPoint& position) {
    // In emulated maximizing, a placement that changes the current position or the hinted size
    // drops the maximized state first. Placing at the same rect keeps it.
    if (!getCore() && m_maximized) {
        const CRect current = CLayoutGroup::getRect();
        const CSize hinted = getSizeHint().getSize();
        if (position != CPoint(current.x, current.y) || hinted != CSize(current.width, current.height)) {
            leaveMaximizedForChange();
        }
    }
    CWindow::placeAt(position);
}

void CFrameWindow::realize() {
    // Does nothing while a core exists.
    if (getCore()) return;
    // The global window system is passed only when none has been assigned.
    settleWindowSystems(getAssignedWindowSystem() ? nullptr : getGlobalObject<IWindowSystem>());
    createCoreWindow();
    onRealized();
}

void CFrameWindow::createCoreWindow() {
    P<IBase> found = getWindowSystem()->getFactory(CORE_FRAME_WINDOW_FACTORY);
    auto* factory = cast<ICoreFrameWindowFactory>(found.get());
    // A non-zero native handle wraps that existing window; zero creates a new one from the
    // options.
    setCoreFrameWindow(m_nativeWindowHandle != 0 ? factory->createAround(this, m_nativeWindowHandle)
                                                 : factory->create(this, getOptions()));
}

void CFrameWindow::releaseCoreWindow() {
    if (!getCore()) return;
    // Synced before release so the cached rect, restore rect and maximized flag keep the core's
    // last values for later getters.
    syncFromCore();
    CWindow::releaseCoreWindow();
    m_coreFrameWindow = nullptr;
}

void CFrameWindow::setCoreFrameWindow(const P<ICoreFrameWindow>& coreFrameWindow) {
    m_coreFrameWindow = coreFrameWindow;
    // The same object is also registered as the generic core window.
    setCoreWindow(P<ICoreWindow>(coreFrameWindow.get()));
}

void CFrameWindow::syncFromCore() {
    ICoreWindow* core = getCore();
    if (!core || !m_coreFrameWindow) return;
    // Writes the layout rect directly, skipping this class's setRect override and CWindow's.
    CLayoutGroup::setRect(core->getRect());
    m_restoreRect = m_coreFrameWindow->getRestoreRect();
    m_maximized = m_coreFrameWindow->isMaximized();
}

void CFrameWindow::leaveMaximizedForChange() {
    // Acts only in emulated mode; with a core, the maximized state is read from the core instead.
    if (getCore() || !m_maximized) return;
    CLayoutGroup::setRect(m_restoreRect);
    m_maximized = false;
}

}  // namespace peru::gui
