// The application object's reports: the sections it adds to the report log,
// crash reports, the prompts that build and hand reports to the support
// service, and the troubleshooting guide.

#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include <mfc/CDialog.h>
#include <win32/messageBox.h>

#include "peru/CException.h"
#include "peru/CLanguageID.h"
#include "peru/COSVersionInfo.h"
#include "peru/IProcessorInformation.h"
#include "peru/ISystem.h"
#include "vexcda/app/CVexCDAApp.h"
#include "vexcda/appcore/CTextPlaceholders.h"
#include "vexcda/appcore/LocalizeText.h"
#include "vexcda/services/CCrvInetManager.h"
#include "vexcda/services/CProcessList.h"
#include "vexcda/services/pathFunctions.h"
#include "vexcda/services/textConversion.h"
#include "vlmx/IManager.h"
#include "vlmx/IString.h"
#include "vlmx/ISystemInformation.h"

namespace {

// Dialog result used when the support service asks for the program to close.
constexpr int MAIN_DIALOG_EXIT = 1685;
constexpr UINT STYLE_QUESTION = MB_YESNO | MB_ICONQUESTION;

// Serialises a tree with tab indents and newline line breaks.
std::string printed(const TiXmlNode& root) {
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    root.Accept(&printer);
    return printer.Str();
}

// InsertEndChild adds a copy of the local element together with its text node; the local one,
// which owns the text through LinkEndChild, is freed on return.
void addText(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement element(name);
    element.LinkEndChild(new TiXmlText(text));
    parent.InsertEndChild(element);
}

// The user's default locale as "language-country" in lower case ("de-de").
std::string languageTag() {
    // Lowering touches only ASCII capitals; other characters are kept as they are.
    std::string tag = ToUtf8(FromPeruString(peru::CLanguageID::fromUserDefaultLocale().toTag()));
    for (char& c : tag) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return tag;
}

// The program's own system information: the operating system and the processor.
std::string programSystemInfo() {
    // Both children are always inserted, left empty or partly filled when the framework throws
    // midway or reports no processor information.
    TiXmlElement root("system-info");
    TiXmlElement os("os");
    TiXmlElement processor("processor");
    try {
        peru::P<peru::ISystem> system = peru::getGlobalObject<peru::ISystem>();
        addText(os, "name", ToUtf8(FromPeruString(system->getOSVersion().name)));
        addText(os, "language", languageTag());
        peru::P<peru::IProcessorInformation> information = system->getProcessorInformation();
        if (information) {
            addText(processor, "brand", ToUtf8(FromPeruString(information->getName())));
            addText(processor, "cpu", ToUtf8(FromPeruString(information->getVendor())));
            // snprintf cuts the line to the 160-byte buffer rather than overrunning it.
            char info[160];
            std::snprintf(info, sizeof info, "Stepping ID: %d - Family: %d - Model: %d - Logical Processors: %d",
                          information->getStepping(), information->getFamily(), information->getModel(),
                          information->getProcessorCount());
            addText(processor, "info", info);
        }
    } catch (const std::exception&) {
        // What the framework could not tell stays out.
    }
    root.InsertEndChild(os);
    root.InsertEndChild(processor);
    return printed(root);
}

// The engine manager's system-information text; empty without one.
std::string engineSystemInfo(vlmx::IManager* manager) {
    if (!manager) return std::string();
    void* answer = nullptr;
    std::string text;
    // The interface and the string it hands back are each released once the text is copied; a null
    // text pointer gives an empty string.
    if (manager->QueryInterface(vlmx::ISystemInformation::kId, &answer) && answer) {
        auto* information = static_cast<vlmx::ISystemInformation*>(answer);
        if (vlmx::IString* value = information->getText()) {
            const char* bytes = value->getText();
            text = bytes ? bytes : "";
            value->Release();
        }
        information->Release();
    }
    return text;
}

} // namespace

// ---- The services of the run

CLogFileManager* CVexCDAApp::GetLogFileManager() const {
    // Adds a reference for the caller before handing out the manager, so each non-null result
    // needs a matching release.
    if (m_logFileManager) m_logFileManager->AddRef();
    return m_logFileManager.get();
}

void CVexCDAApp::SetLogFileManager(CLogFileManager* manager) { m_logFileManager.reset(manager); }

void CVexCDAApp::SetUsedFeatureLogger(vxcda::CUsedFeatureLogger* logger) { m_usedFeatureLogger.reset(logger); }

void CVexCDAApp::SetTempFileContainer(CTempFileContainer* container) { m_tempFileContainer.reset(container); }

void CVexCDAApp::SetInetHelper(std::unique_ptr<CCrvInetHelper> helper) { m_inetHelper = std::move(helper); }

// ---- Report sections

void CVexCDAApp::AddSystemInfoToReport() {
    // The program's own section is always set, the engine's only when it produced text, and the
    // MP3 format list only when its callback is set; the engine manager is released right after
    // its text is read.
    m_reportLog.SetSystemInfo(programSystemInfo(), "vxcdau", false);
    vlmx::IManager* manager = GetEngineManager();
    const std::string engineText = engineSystemInfo(manager);
    if (manager) manager->Release();
    if (!engineText.empty()) m_reportLog.SetSystemInfo(engineText, "vlmx", false);
    if (m_mp3FormatList) m_reportLog.SetSystemInfo(ToUtf8(CString(m_mp3FormatList())), "mp3acm", true);
}

void CVexCDAApp::AddProcessesToReport() {
    m_reportLog.SetSystemInfo(CProcessList().GetSystemInfoXml(), "processes", false);
}

void CVexCDAApp::AddLogFileLines(TiXmlElement& element, const CString& path) {
    // Binary mode keeps the carriage return of CRLF lines, which is then escaped with the rest; a
    // file that cannot be opened leaves the element without entries.
    std::ifstream file(ToUtf8(path), std::ios::binary);
    std::string line;
    while (file && std::getline(file, line)) {
        // Program text in the system code page, escaped as in URLs.
        TiXmlElement entry("logentry");
        entry.SetAttribute("value", ToUtf8(CTextPlaceholders::urlEscape(FromUtf8(line))));
        element.InsertEndChild(entry);
    }
}

// Paths and NAMES line up by index, and an empty or absent path is skipped: with only the current
// movie editor log present the document holds a single movieeditor element.
std::string CVexCDAApp::BuildEditorLogsDocument(const CString paths[4]) {
    static constexpr const char* NAMES[4] = {"slideshoweditor", "movieeditor", "slideshoweditor_backup",
                                              "movieeditor_backup"};
    TiXmlElement root("logfile-info");
    for (int i = 0; i < 4; ++i) {
        if (paths[i].IsEmpty() || !PathExists(paths[i])) continue;
        TiXmlElement child(NAMES[i]);
        AddLogFileLines(child, paths[i]);
        root.InsertEndChild(child);
    }
    return printed(root);
}

void CVexCDAApp::AddEditorLogsToReport() {
    constexpr int LOG_FILE = CPathManager::LOCATION_LOG_FILE;
    constexpr int PREVIOUS = CPathManager::LOCATION_PREVIOUS_LOG_FILE;
    // The order must match NAMES in BuildEditorLogsDocument: current slideshow and movie editor
    // logs, then their previous ones.
    const CString paths[4] = {
        CString(GetFolderPath(LOG_FILE, CPathManager::MODULE_SLIDESHOW_EDITOR)),
        CString(GetFolderPath(LOG_FILE, CPathManager::MODULE_MOVIE_EDITOR)),
        CString(GetFolderPath(PREVIOUS, CPathManager::MODULE_SLIDESHOW_EDITOR)),
        CString(GetFolderPath(PREVIOUS, CPathManager::MODULE_MOVIE_EDITOR)),
    };
    m_reportLog.SetLogfileInfo(BuildEditorLogsDocument(paths), "logfiles", false);
}

void CVexCDAApp::AddFeatureLogToReport() {
    if (!m_usedFeatureLogger) return;
    m_reportLog.SetSystemInfo(m_usedFeatureLogger->GetFeatureText(), "registers", false);
    m_reportLog.SetSystemInfo(m_usedFeatureLogger->GetStartText(), "stack", false);
}

void CVexCDAApp::BuildReport(const CString& description, const CString& title) {
    CProblemReportHeader header;
    header.product = ToUtf8(CString(GetProductName()));
    header.version = ToUtf8(CString(GetFullVersion()));
    header.language = ToUtf8(FromPeruString(GetLanguageCode().toTag()));
    header.programFolder = ToUtf8(CString(GetProgramFolder()));
    header.logFolder = ToUtf8(CString(GetFolderPath(CPathManager::LOCATION_FOLDER, CPathManager::FOLDER_LOG)));
    header.operatingSystem = "Linux";
    m_reportLog.SetReportHeader(header);
    // The title has its placeholders expanded; the description is passed as it is.
    m_reportLog.BuildReport(description, ExpandString(title));
}

void CVexCDAApp::WriteCrashReport(const char* message) {
    // The error lines reach the report log even when no crash file can be opened; Abort closes the
    // file without throwing on close errors.
    m_reportLog.AddError("exception in vxcdau:");
    m_reportLog.AddError(message ? message : "");
    if (!m_logFileManager) return;
    std::unique_ptr<CFile> file(m_logFileManager->open(CLogFileManager::KIND_CRASH_REPORT));
    if (!file) return;
    m_reportLog.WriteTo(*file);
    file->Abort();
}

void CVexCDAApp::WriteCrashReport(const CString& message) { WriteCrashReport(ToUtf8(message).c_str()); }

// ---- Report prompts

CVexCDAApp::SupportAnswer CVexCDAApp::CheckSupportService() {
    // Without a service manager, or when the service call throws, the answer is Report. A request
    // to close the program ends the main dialog and stops the report, as does a refusal to go on.
    // The manager is released once after use.
    CCrvInetManager* manager = m_inetHelper ? m_inetHelper->GetManager() : nullptr;
    if (!manager) return SupportAnswer::Report;
    SupportAnswer answer = SupportAnswer::Report;
    try {
        bool closeProgram = false;
        const bool goOn = manager->cinet_CanContactSupport(closeProgram);
        if (closeProgram) EndMainDialog(MAIN_DIALOG_EXIT);
        if (closeProgram || !goOn) answer = SupportAnswer::Stop;
    } catch (...) {
        // The report is made all the same.
    }
    manager->Release();
    return answer;
}

void CVexCDAApp::EndMainDialog(int result) {
    // Does nothing unless the main window is a dialog.
    if (auto* dialog = dynamic_cast<CDialog*>(m_pMainWnd)) dialog->EndDialog(result);
}

// Empty when there is no manager, no file could be opened or writing failed; otherwise the path
// the manager filled in.
CString CVexCDAApp::WriteTemporaryReportFile() {
    if (!m_logFileManager) return CString();
    CString path;
    std::unique_ptr<CFile> file(m_logFileManager->open(CLogFileManager::KIND_TEMPORARY_REPORT, &path));
    if (!file) return CString();
    const bool written = m_reportLog.WriteTo(*file);
    file->Abort();
    return written ? path : CString();
}

void CVexCDAApp::SendWholeReport(const CString& description, const CString& title,
                                 const std::vector<CString>& fileUris) {
    // All four sections are added again on every call, before the report is built and written.
    AddSystemInfoToReport();
    AddProcessesToReport();
    AddEditorLogsToReport();
    AddFeatureLogToReport();
    BuildReport(description, title);
    const CString reportPath = WriteTemporaryReportFile();
    // Without a service manager the report is built and written but not sent. An empty report path
    // only skips setting the report; the files are still attached and sent.
    CCrvInetManager* manager = m_inetHelper ? m_inetHelper->GetManager() : nullptr;
    if (!manager) return;
    try {
        if (!reportPath.IsEmpty()) manager->cinet_ProblemReportSetReport(reportPath);
        for (const CString& uri : fileUris) manager->cinet_ProblemReportAddFile(uri);
        manager->cinet_ProblemReportSend();
    } catch (...) {
        // The service's failures are not the user's concern.
    }
    manager->Release();
}

void CVexCDAApp::AskReport(bool useService, bool ask, const CString& description, const CString& title) {
    // useService lets the support service stop the report before any question; ask lets the user
    // decline with No.
    if (useService && CheckSupportService() == SupportAnswer::Stop) return;
    if (ask) {
        const CString question =
            ExpandString(LocalizeText("CVexCDAApp.AskReport", CString(u"Would you like to send a report to %COMPANY%?")));
        if (ShowMessageBox(question.str(), u"", STYLE_QUESTION) == IDNO) return;
    }
    BeginWaitCursor();
    SendWholeReport(description, title, {});
    EndWaitCursor();
}

void CVexCDAApp::AskReportCrashVideo(const std::vector<CString>& fileUris, bool stillCompletes) {
    constexpr unsigned FEATURE_VIDEO_CRASH_REPORTS = 81;
    // With stillCompletes the prompt also needs feature 81; either way the support service can
    // still stop it.
    if (stillCompletes && !HasFeature(FEATURE_VIDEO_CRASH_REPORTS)) return;
    if (CheckSupportService() == SupportAnswer::Stop) return;
    const CString text =
        stillCompletes
            ? LocalizeText("CVexCDAApp.AskReport.CrashVideo.Info",
                           CString(u"An error occurred during the processing of your video but the process will still "
                                   u"complete successfully! Please send us a report to help us improve the program "
                                   u"further."))
            : LocalizeText("CVexCDAApp.AskReport.CrashVideo",
                           CString(u"An error occurred during the processing of your video. Please send us a report "
                                   u"so we can find a solution quickly."));
    if (ShowMessageBox(ExpandString(text).str(), u"", STYLE_QUESTION) == IDNO) return;
    BeginWaitCursor();
    SendWholeReport(u"Crash in Slave detected", u"Slave Crash Report %APPNAME%", fileUris);
    EndWaitCursor();
}

void CVexCDAApp::ReportFatalError() {
    // Tells the user first, then sends the report with no service check and no question.
    ShowMessageBox(u"An unexpected error has occurred.\nA problemreport will be sent and the application will be closed.",
                   u"", MB_OK);
    AskReport(false, false, CString(), u"Exception Report %APPNAME%");
}

void CVexCDAApp::ReportException(const peru::CException& error, bool fatal) {
    // The exception is logged in every case; only a fatal one leads to the report.
    m_reportLog.AddPeruException(error);
    if (!fatal) return;
    ReportFatalError();
}

void CVexCDAApp::ReportError(const char* message, bool fatal) {
    // A null message is logged as an empty line.
    m_reportLog.AddError(message ? message : "");
    if (!fatal) return;
    ReportFatalError();
}

// ---- The problem guide

CProblemGuide& CVexCDAApp::EnsureProblemGuide() {
    if (!m_problemGuide) m_problemGuide = std::make_unique<CProblemGuide>();
    return *m_problemGuide;
}

// A window is kept only when it was made and Create succeeded, so a failed attempt is retried by
// the next call; the guide itself is created even without a window factory.
void CVexCDAApp::OpenProblemGuideWindow() {
    if (m_problemGuideWindow) return;
    CProblemGuide& guide = EnsureProblemGuide();
    if (!m_problemGuideWindowFactory) return;
    std::unique_ptr<IProblemGuideWindow> window = m_problemGuideWindowFactory();
    if (!window || !window->Create(guide, m_pMainWnd)) return;
    window->SetTitle(LocalizeText("CVexCDAApp.ProblemGuide", CString(u"Troubleshooting")));
    RECT mainClient{0, 0, 0, 0};
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
        m_pMainWnd->GetClientRect(&mainClient);
        m_pMainWnd->ClientToScreen(&mainClient);
    }
    int width = 0;
    int height = 0;
    window->GetClientSize(width, height);
    // Centres over the main client area in screen coordinates: a client area from x 100 to 900 and
    // a window 400 wide give left 100 + (800 - 400) / 2 = 300.
    const int left = mainClient.left + (mainClient.right - mainClient.left - width) / 2;
    const int top = mainClient.top + (mainClient.bottom - mainClient.top - height) / 2;
    window->Move(left, top, width, height);
    m_problemGuideWindow = std::move(window);
}

void CVexCDAApp::ShowProblemGuide(int problemId, bool force) {
    if (!force && !IsProblemGuideEnabled()) {
        m_reportLog.AddLog("Trying to open problem guide window: deactivated by user");
        return;
    }
    CProblemGuide& guide = EnsureProblemGuide();
    OpenProblemGuideWindow();
    char line[80];
    // Logged with its id whether or not a window could be opened.
    std::snprintf(line, sizeof line, "Trying to open problem guide window - id: %d", problemId);
    m_reportLog.AddLog(line);
    if (!m_problemGuideWindow) return;
    m_problemGuideWindow->ShowPage(guide.GetProblemPage(problemId));
    m_problemGuideWindow->Show();
    m_problemGuideWindow->Invalidate();
}

void CVexCDAApp::ShowProblemGuideForFeedback() {
    CProblemGuide& guide = EnsureProblemGuide();
    const std::vector<int> problems = m_feedbackProblems ? m_feedbackProblems() : std::vector<int>();
    const CString page = guide.GetProblemsPage(problems);
    // Stored before the enabled check, so the summary is updated even when the guide is switched
    // off.
    m_lastProblemsText = guide.GetProblemsSummary(problems);
    if (!IsProblemGuideEnabled()) return;
    OpenProblemGuideWindow();
    if (!m_problemGuideWindow) return;
    m_problemGuideWindow->ShowPage(page);
    m_problemGuideWindow->Show();
    m_problemGuideWindow->Invalidate();
}

bool CVexCDAApp::IsProblemGuideEnabled() const {
    // A missing setting counts as enabled.
    return m_settings.GetProfileIntW(u"General", u"ShowProblemGuide", 1) != 0;
}

void CVexCDAApp::SetProblemGuideEnabled(bool enabled) {
    m_settings.WriteProfileInt(u"General", u"ShowProblemGuide", enabled ? 1 : 0);
}

int CVexCDAApp::GetProblemIdForError(int kind, int errorCode, vlmx::IProperties* details) {
    return EnsureProblemGuide().GetProblemIdForError(kind, errorCode, details);
}

CString CVexCDAApp::GetProblemGuideOpenedText() {
    EnsureProblemGuide();
    return CProblemGuide::GetWindowOpenedText();
}
