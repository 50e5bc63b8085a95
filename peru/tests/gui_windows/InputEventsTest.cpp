// Input events: the values they carry, the references they hold and the
// copies a file-drop event keeps of its URIs.

#include <gtest/gtest.h>

#include "peru/CArray.h"
#include "peru/CURI.h"
#include "peru/gui/CDragDropTargetEvent.h"
#include "peru/gui/CFileDropEvent.h"
#include "peru/gui/CKeyEvent.h"
#include "peru/gui/CMouseButtonEvent.h"
#include "peru/gui/CMouseCrossEvent.h"
#include "peru/gui/CMouseDragEvent.h"
#include "peru/gui/CMouseMoveEvent.h"
#include "peru/gui/CMouseWheelEvent.h"
#include "windowTestSupport.h"

namespace peru::gui {
namespace {

using test::utf8;

// Checks that input events give back the values passed to their constructors, keep their source or
// drag data alive by reference, and that a file-drop event copies its URIs. The two helpers serve
// the file-drop tests: uri builds a URI object from text, and texts reads an enumeration into
// UTF-8 strings so a whole list can be compared in one expectation. Events are built on the stack
// when only values matter, and through createObject when reference counting is under test.
P<IURI> uri(const char* text) { return createObject<CURI>(__FILE__, __LINE__, String(text)); }

std::vector<std::string> texts(IEnum* uris) {
    // Reads every remaining element in order and casts each to IURI before taking its text, so the
    // enumeration must hold only URIs.
    std::vector<std::string> result;
    while (uris->hasMoreElements()) result.push_back(utf8(cast<IURI>(uris->next().get())->toString()));
    return result;
}

TEST(InputEventsTest, EventsGiveBackTheirValues) {
    P<test::CLifeProbe> source = createObject<test::CLifeProbe>(__FILE__, __LINE__);
    CKeyEvent key(source, 1, 65);
    CMouseButtonEvent button(source, 3, 2, CPoint(4, 5));
    // The expectations below tie LEFT to type 1.
    CMouseCrossEvent cross(source, CMouseCrossEvent::LEFT);
    CMouseMoveEvent move(source, CPoint(-1, 7));
    CMouseWheelEvent wheel(source, 1.5, 0, CPoint(8, 9));
    CMouseDragEvent drag(source, CPoint(1, 2), CPoint(3, 4), 1);

    EXPECT_EQ(key.getType(), 1);
    EXPECT_EQ(key.getKeyCode(), 65);
    EXPECT_EQ(button.getType(), 3);
    EXPECT_EQ(button.getButton(), 2);
    EXPECT_EQ(button.getPosition(), CPoint(4, 5));
    EXPECT_EQ(cross.getType(), 1);
    EXPECT_EQ(move.getPosition(), CPoint(-1, 7));
    EXPECT_EQ(wheel.getDelta(), 1.5);
    EXPECT_EQ(wheel.getWheelKind(), 0);
    EXPECT_EQ(wheel.getPosition(), CPoint(8, 9));
    EXPECT_EQ(drag.getStartPosition(), CPoint(1, 2));
    EXPECT_EQ(drag.getPosition(), CPoint(3, 4));
    EXPECT_EQ(drag.getButton(), 1);
    // The pointers are compared as IBase pointers, so the event must give back the very object it
    // was given.
    EXPECT_EQ(key.getSource().get(), static_cast<IBase*>(source.get()));
}

TEST(InputEventsTest, SystemWheelDeltasBecomeNotches) {
    // The three pairs fit one notch per 120 units: 240 gives 2, -120 gives -1 and 60 gives 0.5, so
    // both the sign and fractions of a notch are kept.
    EXPECT_EQ(CMouseWheelEvent::notchesOf(240), 2.0);
    EXPECT_EQ(CMouseWheelEvent::notchesOf(-120), -1.0);
    EXPECT_EQ(CMouseWheelEvent::notchesOf(60), 0.5);
}

TEST(InputEventsTest, AnEventHoldsItsSourceUntilItIsDestroyed) {
    bool destroyed = false;
    P<CMouseMoveEvent> event;
    {
        P<test::CLifeProbe> source = createObject<test::CLifeProbe>(__FILE__, __LINE__, &destroyed);
        // The event is created from the raw pointer, so once the block ends and the local P is
        // gone, only the event's own reference keeps the probe alive.
        event = createObject<CMouseMoveEvent>(__FILE__, __LINE__, source.get(), CPoint());
    }
    EXPECT_FALSE(destroyed);
    // Dropping the event's last reference must release the source along with it.
    event = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST(InputEventsTest, ANullSourceStaysNull) {
    CKeyEvent key(nullptr, 0, 1);
    // A null source is kept as null and is not replaced by any object.
    EXPECT_FALSE(key.getSource());
}

TEST(InputEventsTest, AFileDropEventKeepsCopiesOfTheURIsAddedLater) {
    P<CArray> given = CArray::create(__FILE__, __LINE__);
    for (const char* text : {"file:///a", "file:///b", "file:///c"}) given->add(uri(text).get());
    P<IURI> fourth = uri("file:///d/e");
    // The event is built from the array's enumeration and then given a fourth URI. Afterwards the
    // array is cleared and the fourth URI is changed in place, yet the expected texts stay the
    // originals, so the event holds its own copies of both the given and the added URIs.
    CFileDropEvent drop(nullptr, CPoint(-1, -1), given->createEnum().get());
    drop.addFileURI(*fourth);

    fourth->resolve(*uri("http://host/"));
    fourth->relativize(*uri("file:///d/"));
    given->clear();
    P<IEnum> uris = drop.getFileURIs();
    EXPECT_EQ(texts(uris), (std::vector<std::string>{"file:///a", "file:///b", "file:///c", "file:///d/e"}));
    // Negative coordinates such as -1,-1 are kept as given.
    EXPECT_EQ(drop.getPosition(), CPoint(-1, -1));
}

TEST(InputEventsTest, AFileDropEventWithoutFilesEnumeratesNothing) {
    CFileDropEvent drop(nullptr, CPoint(1, 2), nullptr);
    // A null enumeration at construction still gives back a non-null, empty enumeration.
    EXPECT_FALSE(drop.getFileURIs()->hasMoreElements());
}

TEST(InputEventsTest, ADragOverTheWindowChangesPositionAndEffectInPlace) {
    // Joins the life probe with the data interface so the test can see when the data object dies;
    // only getContentType returns a value.
    class CData : public test::CLifeProbe, public virtual IMultiFormatData {
    public:
        using CLifeProbe::CLifeProbe;
        String getContentType() override { return String("text/plain"); }
        bool hasFormat(const String&) override { return false; }
        P<IEnum> getFormats() override { return nullptr; }
        P<IBase> getData(const String&) override { return nullptr; }
    };
    bool destroyed = false;
    P<CDragDropTargetEvent> event;
    {
        P<CData> data = createObject<CData>(__FILE__, __LINE__, &destroyed);
        // Once this block ends, only the event references the data object.
        event = createObject<CDragDropTargetEvent>(__FILE__, __LINE__, nullptr, data.get(), CPoint(1, 1), 1);
    }
    event->setPosition(CPoint(5, 6));
    event->setDropEffect(4);
    EXPECT_EQ(event->getPosition(), CPoint(5, 6));
    EXPECT_EQ(event->getDropEffect(), 4);
    // The data is still reachable through the event after its creator's reference is gone.
    EXPECT_EQ(utf8(event->getData()->getContentType()), "text/plain");
    EXPECT_FALSE(destroyed);
    event = nullptr;
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace peru::gui
