/*
 * Installs the crash handler with the product display name and the log folder, which a temporary
 * path manager rooted at the program folder resolves.
 */
#include "vexcda/app/CVexCDAApp.h"

#include "peru/utfConversion.h"
#include "vexcda/app/CrashHandler.h"
#include "vexcda/services/CPathManager.h"

void CVexCDAApp::InstallCrashHandler() {
    CPathManager* paths = new CPathManager(CString(GetProgramFolder()));
    const std::string logFolder = peru::wstringToUtf8(paths->GetFolder(CPathManager::FOLDER_LOG, 0).str());
    paths->Release();
    vexcda::InstallCrashHandler(logFolder, peru::wstringToUtf8(m_productDisplayName));
}
