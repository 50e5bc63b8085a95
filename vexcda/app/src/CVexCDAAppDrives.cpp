// The drives: the one enumeration of the run with the disc types the
// recorders write, the drive lists of the insert-disc pages, the drive given
// on the command line, the drive letters, the virtual-drive warning and the
// texts of the autoplay handlers.

#include <crv_spti/IWmiCDRom.h>
#include <crv_spti/exports.h>
#include <mfc/CComboBox.h>
#include <registry/registry.h>
#include <tinyxml.h>
#include <win32/messageBox.h>

#include <algorithm>

#include "peru/IDynamicLibraryLoader.h"
#include "peru/stringConv.h"
#include "peru/utfConversion.h"
#include "replacePlaceholder.h"
#include "vexcda/app/CVexCDAApp.h"
#include "vexcda/appcore/LocalizeText.h"
#include "vexcda/services/GetUtcTimeText.h"
#include "vlmx/IManager.h"

using namespace vexcda;

namespace {

// Lower-cases ASCII letters only, for case-insensitive comparison of drive paths.
std::u16string lowered(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// These drive kinds are served by readers; all other kinds list writers.
bool isReaderKind(int kind) {
    return kind == 0 || kind == 5 || kind == 9 || kind == 10 || kind == 12;
}

} // namespace

// Scans the drives once per run; later calls return 0 without scanning. It also collects the
// sorted, duplicate-free list of disc types any writer can write, and logs a timed element per
// writer in the report. enumerationTime receives the scan time in milliseconds, which is 0 without
// a manager.
int CVexCDAApp::EnumerateDrives(int* enumerationTime, int32_t* driveCount) {
    if (m_drivesEnumerated) return 0;
    m_reportLog.PushElement(m_reportLog.MakeProcessElement("enumerate-drives"));
    if (m_driveHooks.showWait)
        m_driveHooks.showWait(
            LocalizeText("CWriteOptionsDlg.PleaseMessage", CString(u"Please wait...\n\nEnumerating Drives")).str(), 1500);

    int32_t milliseconds = 0;
    int result = 0;
    // Without an engine manager, the result stays 0 and no writer is visited, but the run still
    // counts as enumerated.
    if (m_engineManager) {
        result = m_engineManager->scanDrives(&milliseconds, 0, driveCount);
        WriteProfileInt(u"General", u"ExtendedDriveSearch", m_engineManager->isExtendedDriveSearch() ? 1 : 0);
    }
    if (enumerationTime) *enumerationTime = milliseconds;

    m_availableDiscTypes.clear();
    TiXmlElement writers("handlecdwriters");
    writers.SetAttribute("begin-time", GetUtcTimeText());
    const auto writeable = m_engine.Get<VLMX_DiscTypeTestFunction>("VLMX_IsDiscTypeWriteable");
    const int count = m_engineManager ? m_engineManager->getWriterCount() : 0;
    for (int n = 0; n < count; ++n) {
        TiXmlElement writer("cdwriter");
        writer.SetAttribute("begin-time", GetUtcTimeText());
        writer.SetAttribute("number", n);
        vlmx::IInterface* drive = m_engineManager->getWriter(n);
        // A type is probed only when the engine calls it writeable and the disc-type table
        // supports its category. A null drive is skipped but still logged.
        for (int type = 0; drive && type < CDiscTypes::DISC_TYPE_COUNT; ++type) {
            if (!writeable || !writeable(type) || !m_discTypes || !m_discTypes->IsDiscTypeCategorySupported(type))
                continue;
            CDiscTypeCapabilityRecord capability;
            if (!m_driveHooks.readCapability || !m_driveHooks.readCapability(drive, type, capability)) continue;
            // Each type is kept once, however many writers can write it.
            if (capability.CanWrite() &&
                std::find(m_availableDiscTypes.begin(), m_availableDiscTypes.end(), type) == m_availableDiscTypes.end())
                m_availableDiscTypes.push_back(type);
        }
        if (drive) drive->Release();
        writer.SetAttribute("end-time", GetUtcTimeText());
        writers.InsertEndChild(writer);
    }
    CDiscTypes::SortDiscTypes(m_availableDiscTypes);
    m_drivesEnumerated = true;
    writers.SetAttribute("end-time", GetUtcTimeText());
    m_reportLog.AddEntry(writers);
    m_reportLog.EndProcess("enumerate-drives");
    // endWait pairs with showWait above; both hooks are optional.
    if (m_driveHooks.endWait) m_driveHooks.endWait();
    return result;
}

// Each item's data holds a drive reference. These are released before the box is cleared, and the
// new items keep the references taken here until the next refill.
void CVexCDAApp::FillDriveComboBox(CComboBox& box, int kind) {
    for (int i = 0; i < box.GetCount(); ++i) {
        if (auto* drive = reinterpret_cast<vlmx::IInterface*>(box.GetItemData(i))) drive->Release();
    }
    box.ResetContent();
    EnumerateDrives();
    const bool readers = isReaderKind(kind);
    const char16_t* section = readers ? u"ReadOptions" : u"WriteOptions";
    const int storedHost = m_settings.GetProjectProfileInt(section, u"Host", -1);
    const int storedTarget = m_settings.GetProjectProfileInt(section, u"Tid", -1);
    // With a negative count, item 0 is selected silently; with zero, a missing drive is also
    // reported.
    const int count = !m_engineManager ? 0 : readers ? m_engineManager->getReaderCount() : m_engineManager->getWriterCount();
    if (count <= 0) {
        box.SetCurSel(0);
        if (count == 0) ReportNoRecorderFound(kind);
        return;
    }
    int selected = 0;
    for (int i = 0; i < count; ++i) {
        vlmx::IInterface* drive = readers ? m_engineManager->getReader(i) : m_engineManager->getWriter(i);
        if (!drive) continue;
        CDriveInfoRecord record;
        // A drive whose information can't be read, or whose entry can't be added, is released and
        // left out.
        if (!m_driveHooks.readInformation || !m_driveHooks.readInformation(drive, record)) {
            drive->Release();
            continue;
        }
        // Builds the entry from the root, [host:target] and name; for example, root "E:", host 1,
        // target 0 and name "Writer" give "E: [1:0] Writer".
        const std::u16string entry = peru::utf8ToWstring(record.GetRoot()) + u" [" +
                                     peru::utf8ToWstring(std::to_string(record.GetHost())) + u":" +
                                     peru::utf8ToWstring(std::to_string(record.GetTargetId())) + u"] " +
                                     peru::utf8ToWstring(record.GetName());
        const int index = box.AddString(entry.c_str());
        if (index < 0) {
            drive->Release();
            continue;
        }
        box.SetItemData(index, reinterpret_cast<DWORD_PTR>(drive));
        // The stored host and target id pick the initial selection; otherwise the first item is
        // selected.
        if (record.GetHost() == storedHost && record.GetTargetId() == storedTarget) selected = index;
    }
    box.SetCurSel(selected);
}

// Finds the drive whose root plus "\" matches the selected drive case-insensitively, and stores
// its host and target id for both write and read options. This happens once per project type,
// because m_drivePresets remembers the types already set. A match on an already preset type ends
// the search without writing.
void CVexCDAApp::ApplySelectedDrive() {
    if (!m_engineManager) return;
    const std::u16string wanted = lowered(GetSelectedDrive());
    const int count = m_engineManager->getDriveCount();
    for (int i = 0; i < count; ++i) {
        vlmx::IInterface* drive = m_engineManager->getDrive(i);
        if (!drive) continue;
        CDriveInfoRecord record;
        const bool known = m_driveHooks.readInformation && m_driveHooks.readInformation(drive, record);
        drive->Release();
        if (!known || lowered(peru::utf8ToWstring(record.GetRoot()) + u"\\") != wanted) continue;
        const int projectType = GetProjectType();
        bool& applied = m_drivePresets[projectType];
        if (applied) return;
        applied = true;
        for (const char16_t* section : {u"WriteOptions", u"ReadOptions"}) {
            m_settings.WriteProjectProfileInt(section, u"Host", record.GetHost());
            m_settings.WriteProjectProfileInt(section, u"Tid", record.GetTargetId());
        }
        return;
    }
}

// Returns the first reader whose root starts with the letter as given or upper-cased. That drive's
// reference is kept for the caller, and every non-matching drive is released.
vlmx::IInterface* CVexCDAApp::FindDriveByLetter(char16_t letter) const {
    if (!m_engineManager || !m_driveHooks.readInformation) return nullptr;
    const char16_t upper = letter >= u'a' && letter <= u'z' ? static_cast<char16_t>(letter - u'a' + u'A') : letter;
    const int count = m_engineManager->getReaderCount();
    for (int i = 0; i < count; ++i) {
        vlmx::IInterface* drive = m_engineManager->getReader(i);
        if (!drive) continue;
        CDriveInfoRecord record;
        const std::string root = m_driveHooks.readInformation(drive, record) ? record.GetRoot() : std::string();
        if (!root.empty() && (root[0] == letter || root[0] == upper)) return drive;
        drive->Release();
    }
    return nullptr;
}

// Every WMI CD-ROM of kind 3 is told to be ignored and listed in one warning. Nothing is shown
// when there are none or the exports are missing.
void CVexCDAApp::CheckIncompatibleVirtualDrives() {
    auto library = peru::getGlobalObject<peru::IDynamicLibraryLoader>()->load(peru::stringFromCP("crv_spti.dll"));
    if (!library) {
        ShowMessage(ReplacePlaceholder(u"Could not load %DLLNAME%", u"%DLLNAME%", u"libcrv_spti.so"), MB_ICONERROR);
        return;
    }
    auto count = reinterpret_cast<crvspti::GetWmiCDRomCountFunction>(
        library->getSymbol(peru::stringFromCP("GetWmiCDRomCount")));
    auto object = reinterpret_cast<crvspti::GetWmiCDRomObjectFunction>(
        library->getSymbol(peru::stringFromCP("GetWmiCDRomObject")));
    const int drives = count ? count() : 0;
    std::u16string problems;
    for (int i = 0; object && i < drives; ++i) {
        crvspti::IWmiCDRom* drive = object(i);
        if (!drive || drive->getKind() != 3) continue;
        const char* name = drive->getName();
        problems += peru::utf8ToWstring(name ? name : "") + u"\n";
        drive->ignore(1, drive->getKeyForName(name));
    }
    if (problems.empty()) return;
    const CString text = LocalizeText("CDrivesManager.ProblematicDrives",
                                      CString(u"One or more incompatible virtual drives were found.\nThese drives "
                                              u"were ignored:\n\n %PROBLEMDRIVES%"));
    ShowMessage(ReplacePlaceholder(text.str(), u"%PROBLEMDRIVES%", problems), MB_ICONWARNING);
}

// Writes the localized Action text of each autoplay handler. Each key is named from the stem and
// the handler suffix, the stem being "CRV" plus the display version with blanks turned into
// underscores; for example, "12 Plus" gives "CRV12_Plus". A key that can't be created or opened
// for writing is skipped.
void CVexCDAApp::UpdateAutoplayHandlerActions() {
    std::u16string stem = u"CRV" + m_displayVersion;
    std::replace(stem.begin(), stem.end(), u' ', u'_');
    struct Handler {
        const char16_t* suffix;
        const char* key;
        const char16_t* text;
    };
    static constexpr Handler kHandlers[] = {{u"BURNONARRIVAL", "CSprallo.Autoplay.BurnDisc", u"Burn %IMPORTANTDTCS%"},
                                            {u"COPYONARRIVAL", "CSprallo.Autoplay.CopyDisc", u"Copy %IMPORTANTDTCS%"},
                                            {u"RIPONARRIVAL", "CSprallo.Autoplay.RipAudioCD", u"Rip Audio-CD"}};
    for (const Handler& handler : kHandlers) {
        const std::u16string path =
            u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\Handlers\\" + stem +
            handler.suffix;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            continue;
        const std::u16string text =
            ReplacePlaceholder(LocalizeText(handler.key, CString(handler.text)).str(), u"%IMPORTANTDTCS%", u"Medium");
        // The byte size includes the terminating null character.
        RegSetValueExW(key, u"Action", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
}
