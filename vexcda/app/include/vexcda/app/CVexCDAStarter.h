#pragma once
// The MFC application every start of the main program runs through, the
// base of the one application object CVexCDAApp. It fixes the product's
// identity, keeps a second instance from running (a per-user global mutex
// the kernel frees when its owner dies), and runs the whole start in
// InitInstance: trace switch, single instance, wxWidgets, the drive
// library, versions, the engine, the feature set, the command line, the
// modes without a window and the GUI. InitInstance always answers FALSE, so
// MFC ends the process after it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <mfc/CWinApp.h>
#include <registry/registry.h>

#include "peru/IMutex.h"
#include "peru/P.h"
#include "vexcda/app/StartParameters.h"

namespace vexcda {

// The product information block.
struct CProductInfo {
    std::u16string shortVersion;
    std::u16string runTogetherName;
    std::u16string problemReportTitle;
    std::u16string displayName;
    std::u16string registryKey;
};

// Whether trace lines are written: set once at start, read everywhere.
bool IsTraceEnabled();
void SetTraceEnabled(bool enabled);
// One trace line of a source (its file name) when tracing is on.
void Trace(const char16_t* sourceName, int32_t line, const char16_t* text);

inline constexpr int kFeatureCount = 89;

} // namespace vexcda

class CVexCDAStarter : public CWinApp {
public:
    CVexCDAStarter();
    ~CVexCDAStarter() override;

    // The program's arguments (argv[1..], UTF-8) before MFC's start runs;
    // empty ones are dropped. Without them the arguments are MFC's command
    // line split by TokenizeCommandLine.
    static void SetProcessArguments(int argc, char** argv);

    BOOL InitInstance() override;
    int ExitInstance() override;

    int GetArgumentCount() const;
    std::u16string GetArgument(int index) const;

    bool ReadRegistryString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                            std::u16string& value) const;
    int ReadRegistryDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                          int defaultValue) const;
    bool ReadProductRegistryString(HKEY root, const std::u16string& subKey, const std::u16string& valueName,
                                   std::u16string& value) const;
    std::u16string GetRegistryString(const std::u16string& subKey, const std::u16string& valueName,
                                     const std::u16string& defaultValue) const;
    RECT LoadMainWindowRect() const;
    std::u16string GetProgramFileName() const { return m_programFileName; }

    void InitFeatureSet();
    // Flag n of the feature set; false before InitFeatureSet.
    bool TestFeature(unsigned flag) const;
    void ParseCommandLine();

    // The start fields the command line sets.
    int GetStartMode() const { return m_startMode; }
    int GetSubMode() const { return m_subMode; }
    int GetStartRequest() const { return m_startRequest; }
    const std::u16string& GetSelectedDrive() const { return m_selectedDrive; }
    const vexcda::CStartParameter* GetStartParameter() const { return m_startParameter; }
    bool IsSecondInstance() const { return m_secondInstance; }
    const std::u16string& GetAppId() const { return m_appId; }

    // The stages CVexCDAApp implements.
    virtual bool HandlePreGuiParams() = 0;
    virtual bool LoadEngine() = 0;
    virtual void RunGui() = 0;

protected:
    // "-testserver" was given.
    virtual void SetTestServer(bool on) = 0;
    // Shows a message of the start (a library that did not load).
    virtual int ShowStartMessage(const std::u16string& text, UINT style) = 0;

    const vexcda::CStartParameter* m_startParameter = nullptr;
    std::vector<uint32_t> m_features;
    vexcda::CTextStartParameter m_textParameter;
    vexcda::CAudioFilesStartParameter m_audioFiles;
    vexcda::CDataFilesStartParameter m_dataFiles;
    bool m_secondInstance = false;
    std::u16string m_appId;
    std::u16string m_programFileName;
    std::u16string m_productDisplayName;
    std::u16string m_displayVersion;
    std::u16string m_fullVersion;
    std::u16string m_productCode;
    int m_startMode = 0;
    int m_subMode = 0;
    int m_startRequest = 0;
    std::u16string m_selectedDrive;
    HICON m_largeIcon = nullptr;
    HICON m_smallIcon = nullptr;
    vexcda::CProductInfo m_productInfo;

private:
    void ParseAutoplayOptions();
    // Reads the audio or data list of "-audiocd" and "-datacd"; false when
    // the list file cannot be read.
    bool ParseListFileForm(bool audio, const std::u16string& argument);
    bool StartWxWidgets();
    void LoadDriveLibrary();

    int m_exitCode = 0;
};
