#pragma once
// The program's side of a desktop notification: it holds the program's
// identity, writes the XML transfer file and starts the notification
// program beside the main one, which reads the file and posts the
// notification. One object serves one notification.

#include <functional>

#include <mfc/CString.h>

class TiXmlDocument;
class TiXmlElement;

class COVNotify {
public:
    // Starts the program at the path with the one argument; true when it was
    // started. Tests put a recording launcher in place of posix_spawn.
    using Launcher = std::function<bool(const CString& program, const CString& argument)>;

    COVNotify() = default;
    virtual ~COVNotify() = default;
    COVNotify(const COVNotify&) = delete;
    COVNotify& operator=(const COVNotify&) = delete;

    virtual void Init(const CString& programFolder, const CString& programFileName, const CString& temporaryFolder,
                      const CString& shortcutName, const CString& appModelId);

    // Appends "appvalues" (path, appmodelid, shortcutname) to the parent.
    void WriteAppValues(TiXmlElement& parent) const;
    // Writes the printed document to a new "ovnotify_..._TmpMsg" file in the
    // temporary folder, or (flag clear) to the one transfer file there,
    // replacing an earlier one; the path, empty on failure.
    CString WriteTransferFile(const TiXmlDocument& document, bool useTemporaryFolder) const;
    // Starts the notification program (programFileName beside the program;
    // a ".exe" ending names the program without it) with the parameters as
    // its one argument, never through a shell; false for empty parameters.
    bool LaunchHelper(const CString& parameters, const CString& programFileName) const;

    // Whether desktop notifications can be shown: a session bus is there.
    static bool AreNotificationsSupported();
    // The launcher of every notification object; null restores posix_spawn.
    static void SetLauncher(Launcher launcher);

    const CString& ProgramFolder() const { return m_programFolder; }
    const CString& TemporaryFolder() const { return m_temporaryFolder; }

private:
    CString m_programFolder;
    CString m_temporaryFolder;
    CString m_programFileName;
    CString m_shortcutName;
    CString m_appModelId;
};
