// The drives against an engine double: the disc types the recorders write,
// once each and in the order key's order; a second enumeration that touches
// nothing; the drive lists of the insert-disc pages over the drop-down list
// model; the command line's drive applied once per project type; drive
// letters; the autoplay handler texts.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <crv_spti/IWmiCDRom.h>
#include <mfc/CComboBox.h>
#include <registry/registry.h>
#include <win32/virtualModules.h>
#include <win32/winuser.h>

#include "appPartsTestSupport.h"
#include "engineManagerDouble.h"
#include "peru/IDynamicLibraryLoader.h"
#include "peru/stringConv.h"
#include "vexcda/appcore/CDiscTypes.h"

namespace {

using vexcda::test::DriveDouble;

// Loads and binds the engine library, then points the app at the engine double and the drive hooks
// of DriveDouble.
class Drives : public testing::Test {
protected:
    Drives() {
        auto library = peru::getGlobalObject<peru::IDynamicLibraryLoader>()->load(peru::stringFromCP(VLMX_LIBRARY_PATH));
        // The engine keeps process-wide state: never unload it.
        if (library) dlopen(VLMX_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        EXPECT_TRUE(library && app.BindEngine(library.get()));
        m_library = library;
        app.SetEngineManager(&engine);
        app.GetDriveHooks() = vexcda::test::driveDoubleHooks();
    }
    // engine is declared after app, so it is destroyed first; the app must drop its pointer before
    // that happens.
    ~Drives() override { app.SetEngineManager(nullptr); }

    // The default -7 tells a value that was never written apart from any stored one.
    int storedInt(const std::u16string& section, const std::u16string& value) {
        return app.GetSettings().GetProjectProfileInt(section.c_str(), value.c_str(), -7);
    }

    vexcda::test::AppFixtureFolder fixture;
    vexcda::test::RecordedBoxes boxes;
    vexcda::test::CTestApp app;
    vexcda::test::EngineManagerDouble engine;
    peru::P<peru::IDynamicLibrary> m_library;
};

TEST_F(Drives, AvailableDiscTypesOnceEachInTheOrderKeysOrder) {
    const int hdDvd = 18;
    // Guards the premise that type 18 is in category 3, the one the expected list leaves out.
    ASSERT_EQ(app.GetDiscTypes()->GetDiscTypeCategory(hdDvd), 3);
    DriveDouble first("E:", 1, 0, "Writer One", {14, 7, 5, hdDvd});
    DriveDouble second("F:", 1, 1, "Writer Two", {7, 2, 1});
    engine.writers = {&first, &second};
    int milliseconds = -1;
    int32_t found = -1;
    engine.drives = {&first, &second};
    EXPECT_EQ(app.EnumerateDrives(&milliseconds, &found), 0);
    EXPECT_EQ(milliseconds, 42);
    EXPECT_EQ(found, 2);
    // 7 is written by both recorders but appears once.
    const std::vector<int> expected{1, 2, 5, 7, 14};
    EXPECT_EQ(app.GetAvailableDiscTypeList(), expected) << "CD-R, CD-RW, DVD-R, DVD+R, then Blu-ray; no HD DVD";
    EXPECT_TRUE(app.AreDrivesEnumerated());
    EXPECT_EQ(app.GetSettings().GetProfileIntW(u"General", u"ExtendedDriveSearch", -1), 1);
    // A count back at 1 means every reference taken during enumeration was released again.
    EXPECT_EQ(first.references, 1) << "every recorder is released";
    const std::string report = app.GetReportLog().GetXmlText();
    EXPECT_NE(report.find("enumerate-drives"), std::string::npos);
    EXPECT_NE(report.find("<cdwriter begin-time="), std::string::npos);
    EXPECT_NE(report.find("number=\"1\""), std::string::npos);

    // The second enumeration must reuse the first result: no engine calls, no new scan and no
    // report entries.
    const int calls = engine.calls;
    const std::string before = app.GetReportLog().GetXmlText();
    EXPECT_EQ(app.EnumerateDrives(&milliseconds, &found), 0);
    EXPECT_EQ(engine.calls, calls) << "a second enumeration does not touch the engine";
    EXPECT_EQ(engine.scans, 1);
    EXPECT_EQ(app.GetReportLog().GetXmlText(), before) << "nor the report";
}

TEST_F(Drives, AFailingScanIsHandedBack) {
    // The scan's error code is returned unchanged, and no disc types are listed.
    engine.scanResult = -55;
    EXPECT_EQ(app.EnumerateDrives(), -55);
    EXPECT_TRUE(app.GetAvailableDiscTypeList().empty());
}

// A drop-down list inside a hidden popup parent. Each entry's item data holds a drive with a
// reference of its own.
class DriveBox : public Drives {
protected:
    DriveBox() {
        parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        box.Attach(CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 100, parent, nullptr,
                                   nullptr, nullptr));
    }
    ~DriveBox() override {
        // Drops the reference each remaining entry holds before the window goes.
        for (int i = 0; i < box.GetCount(); ++i) reinterpret_cast<vlmx::IInterface*>(box.GetItemData(i))->Release();
        DestroyWindow(box.Detach());
        DestroyWindow(parent);
    }
    std::u16string text(int index) {
        CString entry;
        box.GetLBText(index, entry);
        return entry.str();
    }

    // Drives outlive the box, whose entries hold them.
    DriveDouble first{"E:", 1, 0, "Writer One", {}};
    DriveDouble second{"F:", 1, 1, "Writer Two", {}};
    DriveDouble reader{"G:", 2, 0, "Reader", {}};
    HWND parent = nullptr;
    CComboBox box;
};

// Host 1 and Tid 1 match the second writer ([1:1]), so entry 1 is selected; entries read "letter
// [host:target] name".
TEST_F(DriveBox, StoredHostAndTargetSelectTheirEntry) {
    engine.writers = {&first, &second};
    engine.readers = {&reader};
    app.GetSettings().WriteProjectProfileInt(u"WriteOptions", u"Host", 1);
    app.GetSettings().WriteProjectProfileInt(u"WriteOptions", u"Tid", 1);
    app.FillDriveComboBox(box, 1);
    ASSERT_EQ(box.GetCount(), 2);
    EXPECT_EQ(text(0), u"E: [1:0] Writer One");
    EXPECT_EQ(text(1), u"F: [1:1] Writer Two");
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(reinterpret_cast<DriveDouble*>(box.GetItemData(1)), &second);
    // 2 is the double's own reference plus the one the entry holds.
    EXPECT_EQ(second.references, 2) << "the entry keeps its drive";

    app.FillDriveComboBox(box, 1);
    EXPECT_EQ(second.references, 2) << "refilling releases the old entries' drives";

    app.GetSettings().WriteProjectProfileInt(u"WriteOptions", u"Tid", 5);
    // Tid 5 matches no drive, so the selection falls back to entry 0.
    app.FillDriveComboBox(box, 3);
    EXPECT_EQ(box.GetCurSel(), 0) << "no match selects the first entry";

    app.FillDriveComboBox(box, 0);
    ASSERT_EQ(box.GetCount(), 1) << "kind 0 lists the readers";
    EXPECT_EQ(text(0), u"G: [2:0] Reader");
    // Refilling with the readers released the first writer's entry, bringing it back to its own
    // reference.
    EXPECT_EQ(first.references, 1);
    // No message box appears while a drive of the kind exists.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(DriveBox, NoDriveOfTheKindTellsTheUser) {
    // With no drives, kind 2 shows a message box about recorders and kind 5 one about readers, one
    // box per fill.
    app.FillDriveComboBox(box, 2);
    EXPECT_EQ(box.GetCount(), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(u"recorder found"), std::u16string::npos);
    app.FillDriveComboBox(box, 5);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[1].find(u"reader found"), std::u16string::npos);
}

TEST_F(DriveBox, ADriveWithoutItsRecordIsLeftOut) {
    engine.writers = {&first, &second};
    auto read = app.GetDriveHooks().readInformation;
    DriveDouble* unknown = &first;
    // Wraps the hook so reading the record fails for the first drive only. That drive is skipped,
    // and its reference is released.
    app.GetDriveHooks().readInformation = [read, unknown](vlmx::IInterface* drive, vexcda::CDriveInfoRecord& record) {
        return drive != unknown && read(drive, record);
    };
    app.FillDriveComboBox(box, 1);
    ASSERT_EQ(box.GetCount(), 1);
    EXPECT_EQ(text(0), u"F: [1:1] Writer Two");
    EXPECT_EQ(first.references, 1);
}

TEST_F(Drives, TheCommandLinesDriveIsAppliedOncePerProjectType) {
    DriveDouble first("D:", 0, 1, "Other", {});
    DriveDouble second("E:", 3, 2, "Chosen", {});
    engine.drives = {&first, &second};
    // Matching ignores case and the trailing backslash: "e:\\" selects the drive "E:". Its host
    // and target are then stored for both project types.
    app.SetSelectedDriveText(u"e:\\");
    app.ApplySelectedDrive();
    for (const char16_t* section : {u"WriteOptions", u"ReadOptions"}) {
        EXPECT_EQ(storedInt(section, u"Host"), 3);
        EXPECT_EQ(storedInt(section, u"Tid"), 2);
    }
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(second.references, 1);
    // The user's later choice is not overwritten again in this run.
    app.GetSettings().WriteProjectProfileInt(u"WriteOptions", u"Host", 0);
    app.ApplySelectedDrive();
    EXPECT_EQ(storedInt(u"WriteOptions", u"Host"), 0);
}

// An unmatched letter writes nothing, so the stored value stays at the -7 default.
TEST_F(Drives, AnUnknownSelectedDriveChangesNothing) {
    DriveDouble first("D:", 0, 1, "Other", {});
    engine.drives = {&first};
    app.SetSelectedDriveText(u"Z:\\");
    app.ApplySelectedDrive();
    EXPECT_EQ(storedInt(u"WriteOptions", u"Host"), -7);
}

TEST_F(Drives, DriveByLetterAsGivenOrUpperCase) {
    DriveDouble first("D:", 0, 1, "First", {});
    DriveDouble second("E:", 0, 2, "Second", {});
    engine.readers = {&first, &second};
    // The returned drive carries a reference the caller must release; the count of 1 afterwards
    // confirms it.
    vlmx::IInterface* found = app.FindDriveByLetter(u'e');
    EXPECT_EQ(found, &second);
    if (found) found->Release();
    EXPECT_EQ(app.FindDriveByLetter(u'X'), nullptr);
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(second.references, 1);
}

TEST_F(Drives, AutoplayKeysThatCannotBeWrittenAreSkippedQuietly) {
    // The machine hive is read-only for the user, as without administrator rights.
    app.UpdateAutoplayHandlerActions();
    HKEY opened = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\Handlers", 0,
                            KEY_READ, &opened),
              ERROR_SUCCESS);
    // A key that cannot be written shows no message box to the user.
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace

namespace {

// A WMI drive whose key text is kept in m_key, valid until the next getKeyForName. ignore()
// records each call as "value key".
class WmiDriveDouble : public crvspti::IWmiCDRom {
public:
    WmiDriveDouble(int kind, const char* name) : m_kind(kind), m_name(name) {}
    int32_t getKind() override { return m_kind; }
    const char* getName() override { return m_name; }
    const char* getKeyForName(const char* name) override {
        m_key = std::string("key:") + name;
        return m_key.c_str();
    }
    void ignore(int32_t value, const char* key) override { ignored.push_back(std::to_string(value) + " " + key); }
    std::vector<std::string> ignored;

private:
    int m_kind;
    const char* m_name;
    std::string m_key;
};

// Global because the exported functions below are plain function pointers with no context; kind 3
// marks the drives expected to be ignored.
WmiDriveDouble g_wmiDrives[] = {{3, "Virtual One"}, {1, "Real Drive"}, {3, "Virtual Two"}};

int32_t wmiCount() { return 3; }
crvspti::IWmiCDRom* wmiObject(int32_t index) { return index >= 0 && index < 3 ? &g_wmiDrives[index] : nullptr; }

TEST_F(Drives, IncompatibleVirtualDrivesAreIgnoredAndNamed) {
    // Makes the two crv_spti exports resolvable to the functions above, without a real library.
    win32core::registerVirtualModule(
        "crv_spti", {{"GetWmiCDRomCount", reinterpret_cast<win32core::ExportedFunction>(&wmiCount)},
                     {"GetWmiCDRomObject", reinterpret_cast<win32core::ExportedFunction>(&wmiObject)}});
    app.CheckIncompatibleVirtualDrives();
    ASSERT_EQ(boxes.texts.size(), 1u);
    // Only the kind-3 drives are named, each followed by a newline; the real drive is left out.
    EXPECT_EQ(boxes.texts[0], u"One or more incompatible virtual drives were found.\nThese drives were ignored:\n\n "
                              u"Virtual One\nVirtual Two\n");
    // Masking with 0xF0 keeps only the icon bits of the message box style.
    EXPECT_EQ(boxes.styles[0] & 0xF0, static_cast<UINT>(MB_ICONWARNING));
    // Each ignored drive is passed 1 and the key built from its own name; the real drive is never
    // ignored.
    EXPECT_EQ(g_wmiDrives[0].ignored, std::vector<std::string>{"1 key:Virtual One"});
    EXPECT_TRUE(g_wmiDrives[1].ignored.empty());
    EXPECT_EQ(g_wmiDrives[2].ignored, std::vector<std::string>{"1 key:Virtual Two"});
}

} // namespace
