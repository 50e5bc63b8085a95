/*
 * Fallback definitions of module loading, file dialogs, skins, themes and drive handling that do
 * no work and return false, -1, null, an empty string or a given default.
 */
#include <mfc/CComboBox.h>

#include "vexcda/app/CVexCDAApp.h"

bool CVexCDAApp::LoadModules(int, bool) { return false; }
int CVexCDAApp::GetModuleForStartMode(int) { return -1; }
vxcda::IWxProjectManager* CVexCDAApp::GetWxProjectManager(int) const { return nullptr; }
CString CVexCDAApp::GetAudioFileFilter(bool, bool) const { return CString(); }
CString CVexCDAApp::GetAudioFileExtensions(bool) const { return CString(); }
bool CVexCDAApp::BrowseForBackupFile(CString&, const CString&, const CString&) { return false; }
CString CVexCDAApp::GetInitialProjectDirectory() { return CString(); }
void CVexCDAApp::SetInitialProjectDirectory(const CString&) {}
// Hands back the given default path unchanged.
CString CVexCDAApp::GetInitialDirectory(const CString&, const CString& defaultPath) { return defaultPath; }
void CVexCDAApp::SetInitialDirectory(const CString&, const CString&) {}
// Always the root directory.
CString CVexCDAApp::GetDesktopDirectory() const { return CString(u"/"); }
bool CVexCDAApp::OnSkinsCommand() { return false; }
void CVexCDAApp::OnAuthoringThemesCommand() {}
void CVexCDAApp::OnMovieEditorThemesCommand() {}
void CVexCDAApp::OnCoverEditorThemesCommand() {}
void CVexCDAApp::OnSkinSelectionRequest(vlmx::IString*) {}
// Reports no drives and leaves both output pointers untouched.
int CVexCDAApp::EnumerateDrives(int*, int32_t*) { return 0; }
void CVexCDAApp::FillDriveComboBox(CComboBox&, int) {}
void CVexCDAApp::ApplySelectedDrive() {}
vlmx::IInterface* CVexCDAApp::FindDriveByLetter(char16_t) const { return nullptr; }
void CVexCDAApp::CheckIncompatibleVirtualDrives() {}
void CVexCDAApp::UpdateAutoplayHandlerActions() {}
