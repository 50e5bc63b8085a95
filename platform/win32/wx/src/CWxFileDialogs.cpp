/*
 * Shows the core's file and folder requests as modal toolkit dialogs and turns the result into an
 * Answer. openFile and saveFile only choose style bits and share askForFile. That function builds
 * the dialog, applies the filter list and index, and collects the chosen paths as UTF-16. Requests
 * off the main thread and cancelled dialogs both return a default Answer.
 */
#include "CWxFileDialogs.h"

#include <win32/winuser.h>

#include "CPeerFrame.h"
#include "CWxWindowBackend.h"
#include "wxImageConversion.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/thread.h>

namespace win32::wx {

namespace {

using win32::dialogs::Answer;
using win32::dialogs::FileRequest;
using win32::dialogs::FolderRequest;

// The dialog's parent is the peer of the owner's root window; with no backend, no owner or no peer
// it has none.
wxWindow* parentOf(HWND owner) {
    CWxWindowBackend* backend = CWxWindowBackend::installed();
    if (!backend || !owner) return nullptr;
    return backend->peerOf(GetAncestor(owner, GA_ROOT));
}

wxString wildcardOf(const FileRequest& request) {
    // Each filter adds a description and pattern pair, so two filters give "d1|p1|d2|p2"; no
    // filters means the toolkit's default wildcard.
    wxString wildcard;
    for (const win32::dialogs::FileFilter& filter : request.filters) {
        if (!wildcard.empty()) wildcard += "|";
        wildcard += wxStringOf(filter.description) + "|" + wxStringOf(filter.patterns);
    }
    return wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wildcard;
}

Answer askForFile(const FileRequest& request, long style) {
    if (!wxIsMainThread()) return Answer{};
    wxFileDialog dialog(parentOf(request.owner), wxStringOf(request.title), wxStringOf(request.folder),
                        wxStringOf(request.fileName), wildcardOf(request), style);
    // An index outside the filter list is ignored and the dialog keeps its own.
    if (request.filterIndex >= 0 && static_cast<size_t>(request.filterIndex) < request.filters.size()) {
        dialog.SetFilterIndex(request.filterIndex);
    }
    if (dialog.ShowModal() != wxID_OK) return Answer{};
    Answer answer;
    answer.accepted = true;
    answer.filterIndex = dialog.GetFilterIndex();
    wxArrayString paths;
    // Only a multiple-selection dialog is asked for a path list; otherwise its single path is
    // taken.
    if (style & wxFD_MULTIPLE) {
        dialog.GetPaths(paths);
    } else {
        paths.Add(dialog.GetPath());
    }
    for (const wxString& path : paths) {
        wxString chosen = path;
        // A saved file without an extension gets the default one, as the
        // Windows dialog gives it.
        if ((style & wxFD_SAVE) && !request.defaultExtension.empty() && !wxFileName(chosen).HasExt()) {
            // Example: "report" with default extension "txt" becomes "report.txt"; "report.csv" is
            // left as it is.
            chosen += "." + wxStringOf(request.defaultExtension);
        }
        answer.paths.push_back(utf16Of(chosen));
    }
    return answer;
}

} // namespace

Answer CWxFileDialogs::openFile(const FileRequest& request) {
    long style = wxFD_OPEN;
    if (request.mustExist) style |= wxFD_FILE_MUST_EXIST;
    if (request.multipleFiles) style |= wxFD_MULTIPLE;
    return askForFile(request, style);
}

Answer CWxFileDialogs::saveFile(const FileRequest& request) {
    long style = wxFD_SAVE;
    if (request.confirmOverwrite) style |= wxFD_OVERWRITE_PROMPT;
    return askForFile(request, style);
}

Answer CWxFileDialogs::chooseFolder(const FolderRequest& request) {
    if (!wxIsMainThread()) return Answer{};
    wxDirDialog dialog(parentOf(request.owner), wxStringOf(request.title), wxStringOf(request.folder),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return Answer{};
    // A folder answer holds one path and filter index 0.
    return Answer{true, {utf16Of(dialog.GetPath())}, 0};
}

} // namespace win32::wx
