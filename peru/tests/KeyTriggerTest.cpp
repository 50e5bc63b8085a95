/*
 * Exercises key-combination parsing, key triggers and the trigger manager with gtest. Parsing
 * tests build CKeyCombination from text and compare the key codes read back through keysOf, or the
 * CParseError message caught by parseErrorOf. Trigger tests build CKeyTrigger objects whose
 * callback is Recorder::onFire, so each firing appends the trigger's name. Manager tests drive a
 * CKeyTriggerManager with a FakeKeyboard and a FakeClock: press and release send key events, and
 * wait advances the clock and then calls doWork, so time moves only when a test says so.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "peru/CKeyCombination.h"
#include "peru/CKeyTrigger.h"
#include "peru/CKeyTriggerManager.h"
#include "peru/CParseError.h"
#include "peru/IString.h"
#include "peru/createObject.h"
#include "peru/win32/CKeyboardManager.h"
#include "peru/win32/CTimeManager.h"

using namespace peru;

namespace {

// Key codes the parser is expected to produce for the named keys used below; the modifiers are
// negative, which keeps them apart from character codes such as 'k'.
constexpr int ESCAPE = 27;
constexpr int CONTROL = -2;
constexpr int SHIFT = -3;

// Exact messages that BadTextsThrowTheirParseError compares against, so any change in the parser's
// wording breaks those cases.
const char* const EMPTY_KEY = "Error parsing key combination: empty key id.";
const char* const BAD_ESCAPE = "Error parsing key combination: invalid escape sequence.";
const char* const BAD_KEY = "Error parsing key combination: invalid key id.";

// Reads keys by index from 0 to getKeyCount()-1, so the resulting vectors compare in parse order.
std::vector<int> keysOf(const IKeyCombination& combination) {
    std::vector<int> keys;
    for (int i = 0; i < combination.getKeyCount(); ++i) keys.push_back(combination.getKey(i));
    return keys;
}

// Keeps only the low byte of each character, so the result matches the text only for ASCII, which
// is all these tests compare; pos is advanced by each nextChar call.
std::string utf8(const String& text) {
    std::string out;
    StringPos pos = StringPos::BEGIN;
    for (int i = 0; i < text->getLength(); ++i) out += static_cast<char>(text->nextChar(pos));
    return out;
}

// The message of the CParseError that parsing the text throws, or "" when
// it parses.
std::string parseErrorOf(const char* text) {
    try {
        // The combination is built only to run the parser; any exception other than CParseError
        // escapes and fails the test.
        CKeyCombination combination{String(text)};
    } catch (const CParseError& error) {
        return utf8(error.getMessage());
    }
    return "";
}

// Time is the public field millis, which starts at a fixed value, so a test changes time only by
// adding to it.
class FakeClock : public win32::CTimeManager {
public:
    int64_t getCurrentTimeMillis() const override { return millis; }
    int64_t millis = 1000000;
};

// Reports exactly the codes in the set down as held; the polling tests fill this set to simulate
// keys.
class FakeKeyboard : public win32::CKeyboardManager {
public:
    bool isKeyDown(int32_t code) override { return down.count(code) != 0; }
    std::set<int32_t> down;
};

// Counts the calls of its callback and remembers the order of the triggers.
struct Recorder {
    // Free function matching the callback signature; target is the Recorder given at creation,
    // cast back here.
    static void onFire(void* target, IKeyTrigger* trigger) {
        Recorder* recorder = static_cast<Recorder*>(target);
        recorder->names.push_back(utf8(trigger->getName()));
    }
    int count() const { return static_cast<int>(names.size()); }
    std::vector<std::string> names;
};

// __LINE__ here is this helper's line, not the calling test's; the Recorder callback is registered
// with recorder as its target.
P<CKeyTrigger> makeTrigger(const char* name, const char* combinations, Recorder& recorder) {
    return createObject<CKeyTrigger>("KeyTriggerTest", __LINE__, String(name),
                                     String(combinations), &Recorder::onFire, &recorder);
}

} // namespace

// ---- Parsing a key combination ----

TEST(KeyCombination, GoodTextsGiveTheirKeysInOrder) {
    struct Case {
        const char* text;
        std::vector<int> keys;
    };
    // Escapes are "&#", decimal digits and ";", replaced before a name is matched, so &#43; puts a
    // + key in a combination without acting as a separator; 8364 is 0x20AC, showing that codes
    // above one byte survive.
    const Case cases[] = {
        {"Escape", {ESCAPE}},
        {"Control+Shift+k", {CONTROL, SHIFT, 'k'}},
        {"  Control  +  Shift +k ", {CONTROL, SHIFT, 'k'}},
        {"F12+7", {-42, '7'}},
        {"&#65;", {'A'}},                  // an escape of the letter A
        {"Control+&#43;", {CONTROL, '+'}},  // "+" inside a name
        {"&#38;", {'&'}},
        {"Esc&#97;pe", {ESCAPE}},          // escapes anywhere in a name
        {"&#69;&#115;cape", {ESCAPE}},
        {"&#0000107;", {'k'}},             // leading zeros
        {"k+k", {'k', 'k'}},
        {"&#8364;", {0x20AC}},
    };
    // SCOPED_TRACE labels any failure with the text of the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CKeyCombination combination{String(c.text)};
        EXPECT_EQ(keysOf(combination), c.keys);
    }
}

TEST(KeyCombination, BadTextsThrowTheirParseError) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Three groups: empty pieces, including blank-only ones since blanks are trimmed; malformed or
    // out-of-range escapes; and names matching no key. "Foo+" gives BAD_KEY rather than EMPTY_KEY
    // because the first piece fails first.
    const Case cases[] = {
        {"", EMPTY_KEY},
        {"   ", EMPTY_KEY},
        {"+", EMPTY_KEY},
        {"Control++k", EMPTY_KEY},
        {"Control+ +k", EMPTY_KEY},
        {"Control+", EMPTY_KEY},
        {"+k", EMPTY_KEY},
        {"&65;", BAD_ESCAPE},        // no "#"
        {"&#6A;", BAD_ESCAPE},       // a letter among the digits
        {"&#65", BAD_ESCAPE},        // no ";"
        {"a&", BAD_ESCAPE},
        {"&#;", BAD_ESCAPE},         // no digits
        {"&# 65;", BAD_ESCAPE},
        {"&#-65;", BAD_ESCAPE},
        {"&#0;", BAD_ESCAPE},        // no character
        {"&#55296;", BAD_ESCAPE},    // a surrogate
        {"&#1114112;", BAD_ESCAPE},  // beyond Unicode
        {"&#99999999999999999999;", BAD_ESCAPE},
        {"Control+&#6x;", BAD_ESCAPE},
        {"Foo", BAD_KEY},
        {"escape", BAD_KEY},         // names are matched exactly
        {"Control+Foo", BAD_KEY},
        {"Foo+", BAD_KEY},           // pieces are checked in order
        {"&#38;#65;", BAD_KEY},      // the replaced "&" is not read again
        {"&#65;&#66;", BAD_KEY},
        {"x&#43;", BAD_KEY},
    };
    for (const Case& c : cases) {
        // Streaming the text names the failing case in the message.
        EXPECT_EQ(parseErrorOf(c.text), c.message) << c.text;
    }
}

TEST(KeyCombination, ParseErrorIsAFrameworkError) {
    // The CParseError must be catchable as its base type CError.
    EXPECT_THROW(CKeyCombination{String("Control++")}, CError);
}

TEST(KeyCombination, TextFormEscapesPlusAndAmpersand) {
    struct Case {
        const char* text;
        const char* printed;
    };
    // Printed text drops the blanks around +, writes + and & as escapes, and writes other
    // characters such as ; and # as themselves.
    const Case cases[] = {
        {" Control + Shift + k ", "Control+Shift+k"},
        {"Control+&#43;", "Control+&#43;"},
        {"&#38;+&#43;", "&#38;+&#43;"},
        {"&#65;", "A"},
        {"F1+F24+Enter", "F1+F24+Enter"},
        {"&#59;+&#35;", ";+#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CKeyCombination combination{String(c.text)};
        const String printed = combination.toString();
        EXPECT_EQ(utf8(printed), c.printed);
        // Parsing the printed text again must give the same keys, showing that printing and
        // parsing agree.
        CKeyCombination reread{printed};
        EXPECT_EQ(keysOf(reread), keysOf(combination));
    }
}

TEST(KeyCombination, EveryNamedKeyRoundTripsThroughItsText) {
    // Uses the real keyboard manager's key names, not FakeKeyboard.
    IKeyboardManager& keyboard = *getKeyboardManager();
    int checked = 0;
    // Scans codes -80 through 255 and skips those without a name; more than 250 named codes must
    // pass.
    for (int code = -80; code < 256; ++code) {
        const String name = keyboard.getKeyName(code);
        if (name->isEmpty()) continue;  // no key, or a code without a name
        if (code == ' ' || code == 160) continue;  // blanks are trimmed
        // & is escaped before +: escaping + first would produce &#43;, whose & the second pass
        // would turn into &#38;#43;.
        CKeyCombination single{name->replaceAll("&", "&#38;")->replaceAll("+", "&#43;")};
        ASSERT_EQ(keysOf(single), std::vector<int>{code}) << code;
        // Appending the printed form after "Control+" checks that toString output also parses
        // inside a longer combination.
        CKeyCombination withControl{String("Control+") + single.toString()};
        EXPECT_EQ(keysOf(withControl), (std::vector<int>{CONTROL, code})) << code;
        ++checked;
    }
    EXPECT_GT(checked, 250);
}

TEST(KeyCombination, KeyOutsideTheCombinationIsNoKey) {
    CKeyCombination combination{String("Control+k")};
    // Indexes outside 0..count-1 are expected to give 0 rather than throw.
    EXPECT_EQ(combination.getKey(-1), 0);
    EXPECT_EQ(combination.getKey(2), 0);
}

// ---- Key triggers ----

TEST(KeyTrigger, SplitsItsCombinationsAtCommas) {
    Recorder recorder;
    // Blanks after the comma are trimmed, so the second combination is just 'c'.
    P<CKeyTrigger> trigger = makeTrigger("Two", "Control+Shift+k, c", recorder);
    EXPECT_EQ(utf8(trigger->getName()), "Two");
    EXPECT_TRUE(trigger->isEnabled());
    // A trigger built without a timeout is expected to have 2500 ms, the window the manager tests
    // below rely on.
    EXPECT_EQ(trigger->getTimeout(), 2500);
    ASSERT_EQ(trigger->getCombinationCount(), 2);
    EXPECT_EQ(keysOf(*trigger->getCombination(0)), (std::vector<int>{CONTROL, SHIFT, 'k'}));
    EXPECT_EQ(keysOf(*trigger->getCombination(1)), std::vector<int>{'c'});
    // Out-of-range indexes give a null pointer, unlike getKey, which gives 0.
    EXPECT_TRUE(trigger->getCombination(2).isNull());
    EXPECT_TRUE(trigger->getCombination(-1).isNull());
    EXPECT_EQ(trigger->getCallbacks().getCount(), 1);
}

TEST(KeyTrigger, EmptyTextGivesNoCombinationAndBadPiecesThrow) {
    Recorder recorder;
    // An empty text gives zero combinations, whereas an empty piece between commas throws.
    EXPECT_EQ(makeTrigger("None", "", recorder)->getCombinationCount(), 0);
    // A "," key is written as an escape.
    P<CKeyTrigger> comma = makeTrigger("Comma", "Control+&#44;,&#44;", recorder);
    ASSERT_EQ(comma->getCombinationCount(), 2);
    EXPECT_EQ(keysOf(*comma->getCombination(1)), std::vector<int>{','});
    // An empty piece at either end or between commas, a blank-only text, or a bad name in any
    // piece makes construction throw.
    const char* bad[] = {"Escape,", ",Escape", "Escape,,k", " ", "Escape,Foo"};
    for (const char* text : bad) {
        EXPECT_THROW(makeTrigger("Bad", text, recorder), CParseError) << text;
    }
}

TEST(KeyTrigger, CallbacksRunNewestFirstAndOwnedKeepAliveIsReleased) {
    struct Target {
        std::vector<int>* calls;
        int id;
        void onFire(IKeyTrigger*) { calls->push_back(id); }
    };
    std::vector<int> calls;
    Target first{&calls, 1};
    Target second{&calls, 2};
    P<CKeyTrigger> trigger =
        createObject<CKeyTrigger>("KeyTriggerTest", __LINE__, String("T"), String("Escape"));
    P<CKeyCombination> keepAlive = createObject<CKeyCombination>("KeyTriggerTest", __LINE__,
                                                                 String("Escape"));
    EXPECT_EQ(trigger->getCallbacks().getCount(), 0);
    // The third argument decides whether the list takes a reference on keepAlive: the count goes
    // from 1 to 2 after the first add only, and clear brings it back to 1.
    trigger->getCallbacks().add<Target, &Target::onFire>(&first, keepAlive.get(), true);
    trigger->getCallbacks().add<Target, &Target::onFire>(&second, keepAlive.get(), false);
    EXPECT_EQ(keepAlive->getRefCount(), 2);
    // callAll runs the newest callback first, hence 2 before 1.
    trigger->getCallbacks().callAll(trigger.get());
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
    trigger->getCallbacks().clear();
    EXPECT_EQ(keepAlive->getRefCount(), 1);
    EXPECT_EQ(trigger->getCallbacks().getCount(), 0);
}

// ---- The trigger manager ----

class KeyTriggerManagerTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so clock and keyboard exist before manager
    // receives them; false selects the event-driven manager, unlike the polling tests at the end.
    P<FakeClock> clock = createObject<FakeClock>("KeyTriggerTest", __LINE__);
    P<FakeKeyboard> keyboard = createObject<FakeKeyboard>("KeyTriggerTest", __LINE__);
    P<CKeyTriggerManager> manager = createObject<CKeyTriggerManager>(
        "KeyTriggerTest", __LINE__, false, P<IKeyboardManager>(keyboard),
        P<ITimeManager>(clock));
    Recorder recorder;

    P<CKeyTrigger> add(const char* name, const char* combinations) {
        P<CKeyTrigger> trigger = makeTrigger(name, combinations, recorder);
        manager->addTrigger(trigger);
        return trigger;
    }
    void press(int key) { manager->keyDown(key); }
    void release(int key) { manager->keyUp(key); }
    // doWork sees the advanced time, as a periodic poll would after that delay.
    void wait(int64_t millis) {
        clock->millis += millis;
        manager->doWork();
    }
};

TEST_F(KeyTriggerManagerTest, IsAWorkerPolledEvery50Ms) {
    EXPECT_EQ(manager->getInterval(), 50);
    // Both calls must accept nullptr without failing.
    manager->addManager(nullptr);
    manager->removeManager(nullptr);
}

TEST_F(KeyTriggerManagerTest, HeldEscapeFiresOnceAndAgainAfterRelease) {
    add("CloseBurgerMenu_Escape", "Escape");
    // Firing happens inside keyDown itself, without waiting for doWork.
    press(ESCAPE);
    EXPECT_EQ(recorder.count(), 1);
    // 250 ms of holding does not fire again; only a release re-arms the trigger.
    for (int i = 0; i < 5; ++i) wait(50);
    EXPECT_EQ(recorder.count(), 1);
    release(ESCAPE);
    wait(50);
    press(ESCAPE);
    EXPECT_EQ(recorder.count(), 2);
    EXPECT_EQ(recorder.names[0], "CloseBurgerMenu_Escape");
}

TEST_F(KeyTriggerManagerTest, OtherPressedKeysDoNotMatter) {
    add("ControlK", "Control+k");
    press(SHIFT);
    press('k');
    EXPECT_EQ(recorder.count(), 0);
    // Control pressed last still completes Control+k: press order does not matter, and the extra
    // Shift is ignored.
    press(CONTROL);
    EXPECT_EQ(recorder.count(), 1);
}

TEST_F(KeyTriggerManagerTest, TwoStepTriggerFiresWithinTheTimeoutOfTheLastHold) {
    add("Chord", "Control+k, c");
    press(CONTROL);
    press('k');
    // The first step is held for 2000 ms before release, yet the later wait of 2500 ms still
    // counts from the release.
    wait(2000);  // holding the first step keeps the sequence alive
    release('k');
    release(CONTROL);
    // Exactly 2500 ms after the last hold still fires; the next test shows that 2501 ms does not.
    wait(2500);
    press('c');
    EXPECT_EQ(recorder.count(), 1);
}

TEST_F(KeyTriggerManagerTest, TwoStepTriggerStartsAgainAfter2501MsWithoutHold) {
    add("Chord", "Control+k, c");
    press(CONTROL);
    press('k');
    release('k');
    release(CONTROL);
    wait(2501);
    // After the timeout, c fires nothing and is not taken as a step.
    press('c');
    EXPECT_EQ(recorder.count(), 0);
    release('c');
    // The sequence works again from its first combination.
    press(CONTROL);
    press('k');
    release('k');
    release(CONTROL);
    // No wait before c, so this attempt falls within the timeout.
    press('c');
    EXPECT_EQ(recorder.count(), 1);
}

TEST_F(KeyTriggerManagerTest, SecondStepAloneDoesNothing) {
    add("Chord", "Control+k, c");
    press('c');
    wait(50);
    EXPECT_EQ(recorder.count(), 0);
}

TEST_F(KeyTriggerManagerTest, KeyDownOfADownKeyIsNotCountedTwice) {
    add("Escape", "Escape");
    press(ESCAPE);
    // A second keyDown without a keyUp is ignored, so the key neither fires twice nor needs two
    // releases.
    press(ESCAPE);
    EXPECT_EQ(recorder.count(), 1);
    release(ESCAPE);  // one release lets the key go
    press(ESCAPE);
    EXPECT_EQ(recorder.count(), 2);
    release('x');  // a key that is not down changes nothing
    EXPECT_EQ(recorder.count(), 2);
}

TEST_F(KeyTriggerManagerTest, DisabledTriggerNeverFiresAndLosesItsProgress) {
    P<CKeyTrigger> trigger = add("Chord", "Control+k, c");
    press(CONTROL);
    press('k');
    release('k');
    release(CONTROL);
    // Disabling after the first step drops the progress, so c after re-enabling does not complete
    // the chord.
    trigger->setEnabled(false);
    wait(50);
    press('c');
    EXPECT_EQ(recorder.count(), 0);
    release('c');
    trigger->setEnabled(true);
    press('c');  // enabled again: the sequence starts from its first step
    EXPECT_EQ(recorder.count(), 0);
    release('c');
    press(CONTROL);
    press('k');
    release('k');
    release(CONTROL);
    press('c');
    EXPECT_EQ(recorder.count(), 1);
}

TEST_F(KeyTriggerManagerTest, DisabledOneStepTriggerIsReArmedWhenEnabled) {
    P<CKeyTrigger> trigger = add("Escape", "Escape");
    trigger->setEnabled(false);
    press(ESCAPE);
    EXPECT_EQ(recorder.count(), 0);
    trigger->setEnabled(true);
    // Escape is still held when the trigger is re-enabled, and the next doWork fires it.
    wait(50);  // enabling while held fires: the trigger lost its fired state
    EXPECT_EQ(recorder.count(), 1);
}

TEST_F(KeyTriggerManagerTest, ResetForgetsDownKeysAndProgress) {
    add("Chord", "Control+k, c");
    press(CONTROL);
    press('k');
    // reset clears held keys as well as step progress, so pressing k alone afterwards does not
    // complete Control+k.
    manager->reset();
    press('c');
    EXPECT_EQ(recorder.count(), 0);
    press('k');  // Control was forgotten too
    EXPECT_EQ(recorder.count(), 0);
}

TEST_F(KeyTriggerManagerTest, FiredTriggersAreCalledFromTheLastToTheFirst) {
    add("First", "Escape");
    add("Second", "Escape");
    press(ESCAPE);
    // One press matches both triggers, and the one added later fires first.
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"Second", "First"}));
}

TEST_F(KeyTriggerManagerTest, RemoveTriggerTakesTheNewestRegistrationOnly) {
    P<CKeyTrigger> trigger = add("Twice", "Escape");
    // The trigger is now registered twice; one remove leaves one registration, which fires once,
    // and after two more removes nothing fires.
    manager->addTrigger(trigger);
    manager->removeTrigger(trigger.get());
    press(ESCAPE);
    EXPECT_EQ(recorder.count(), 1);
    manager->removeTrigger(trigger.get());
    manager->removeTrigger(trigger.get());  // absent: no effect
    release(ESCAPE);
    press(ESCAPE);
    EXPECT_EQ(recorder.count(), 1);
}

TEST_F(KeyTriggerManagerTest, CallbackMayRemoveItsOwnTrigger) {
    struct Remover {
        CKeyTriggerManager* manager;
        int calls = 0;
        static void onFire(void* target, IKeyTrigger* trigger) {
            Remover* self = static_cast<Remover*>(target);
            ++self->calls;
            // The manager must tolerate removing the firing trigger from inside its callback, even
            // when that drops the last reference.
            self->manager->removeTrigger(trigger);
        }
    };
    Remover remover{manager.get()};
    {
        P<CKeyTrigger> trigger = createObject<CKeyTrigger>(
            "KeyTriggerTest", __LINE__, String("Once"), String("Escape"), &Remover::onFire,
            &remover);
        manager->addTrigger(trigger);
    }  // the manager holds the only reference
    press(ESCAPE);
    release(ESCAPE);
    press(ESCAPE);
    EXPECT_EQ(remover.calls, 1);
}

TEST_F(KeyTriggerManagerTest, EmptySequenceNeverFires) {
    // A trigger with no combinations never fires on any key.
    add("Nothing", "");
    press(ESCAPE);
    wait(50);
    EXPECT_EQ(recorder.count(), 0);
}

TEST(KeyTriggerManagerPolling, PollingManagerAsksTheKeyboard) {
    P<FakeClock> clock = createObject<FakeClock>("KeyTriggerTest", __LINE__);
    P<FakeKeyboard> keyboard = createObject<FakeKeyboard>("KeyTriggerTest", __LINE__);
    P<CKeyTriggerManager> manager = createObject<CKeyTriggerManager>(
        "KeyTriggerTest", __LINE__, true, P<IKeyboardManager>(keyboard), P<ITimeManager>(clock));
    Recorder recorder;
    manager->addTrigger(makeTrigger("Save", "Control+s", recorder));
    // With true, the manager reads isKeyDown during doWork and ignores keyDown events.
    manager->keyDown(CONTROL);  // events do not count for a polling manager
    manager->keyDown('s');
    EXPECT_EQ(recorder.count(), 0);
    keyboard->down = {CONTROL, 's'};
    manager->doWork();
    // A second poll with the same keys still down does not fire again.
    manager->doWork();
    EXPECT_EQ(recorder.count(), 1);
    // Letting go of s between polls re-arms the trigger, so the next poll with s down fires a
    // second time.
    keyboard->down = {CONTROL};
    manager->doWork();
    keyboard->down = {CONTROL, 's'};
    manager->doWork();
    EXPECT_EQ(recorder.count(), 2);
}

TEST(KeyTriggerManagerPolling, HeadlessProcessKeyboardSeesNoKeys) {
    // No keyboard or clock is passed; the test expects the keyboard this manager then uses to
    // report Escape as up, and keyDown is ignored as for any polling manager.
    P<CKeyTriggerManager> manager = createObject<CKeyTriggerManager>("KeyTriggerTest", __LINE__, true);
    Recorder recorder;
    manager->addTrigger(makeTrigger("Escape", "Escape", recorder));
    manager->keyDown(ESCAPE);
    manager->doWork();
    EXPECT_EQ(recorder.count(), 0);
}
