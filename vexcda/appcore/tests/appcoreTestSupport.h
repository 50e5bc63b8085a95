#pragma once
// A registry folder of the test's own and an application state the test sets.

#include <set>

#include <mfc/CString.h>

#include "environmentTestSupport.h"
#include "tempFolderTestSupport.h"
#include "vexcda/appcore/ISettingsState.h"

namespace appcore_test {

// Every registry hive lives in a temporary folder for the test's life.
class TempRegistry {
public:
    TempRegistry() : m_variable("PERU_REGISTRY_DIR", m_folder.file("hives")) {}
    std::string machineHive() const { return m_folder.file("hives/HKEY_LOCAL_MACHINE.reg"); }

private:
    peru::test::TempFolder m_folder;
    peru::test::ScopedEnvironmentVariable m_variable;
};

class FakeSettingsState : public ISettingsState {
public:
    CString GetCurrentProjectTypeKey() const override { return projectTypeKey; }
    bool HasFeature(int feature) const override { return !featuresOff.count(feature); }
    bool IsWritingToImageFile() const override { return writingToImageFile; }
    bool HasAudioDevice() const override { return audioDevice; }

    CString projectTypeKey = u"Data Disc Project";
    std::set<int> featuresOff;
    bool writingToImageFile = false;
    bool audioDevice = true;
};

} // namespace appcore_test
