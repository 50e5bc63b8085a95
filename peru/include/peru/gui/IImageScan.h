#pragma once
// A forward-moving cursor over the rows of an image (or of a rectangle of it)
// that hands out one row at a time in a known pixel format. A new scan stands
// before its first row: nextLine must be called once before reading.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/CRect.h"
#include "peru/gui/IPixelFormat.h"

namespace peru::gui {

class IImageScan : public virtual IBase {
public:
    virtual CRect getRect() const = 0;
    virtual P<IPixelFormat> getPixelFormat() const = 0;
    // Every scan of the framework has the one plane 0; other planes raise
    // CInvalidArgError.
    virtual const void* getLineData(int plane) = 0;
    virtual int getLineLength(int plane) const = 0;
    // The current row within the scanned area; -1 before the first nextLine.
    virtual int getLine() const = 0;
    // False, without moving, when the current row is the last.
    virtual bool nextLine() = 0;
    // Moves forward by up to count rows and answers how many were skipped.
    virtual int skipLines(int count) = 0;
    virtual void reset() = 0;
};

}  // namespace peru::gui
