#pragma once
// Quick-start shortcuts: a launcher on the user's desktop that starts the
// program straight into the current task. The task is named by the start
// mode and the sub-mode flags of the project; the launcher is a freedesktop
// ".desktop" file whose Exec line runs the program with the task's
// command-line switches.

#include <peru/String.h>
#include <win32/types.h>

#include <cstdint>
#include <string>

class CQuickStart {
public:
    // The task switches for the command line; empty when the task has no
    // quick start.
    static peru::String GetShortcutArguments(int32_t startMode, uint32_t subMode);
    // The task's localised name (English when the language has none); empty
    // for unknown tasks. backupManager is the application's backup-manager
    // feature, which renames the restore task.
    static peru::String GetShortcutName(int32_t startMode, uint32_t subMode, bool backupManager);
    // The name made into a file name, "_" for every forbidden character.
    static peru::String GetShortcutFileName(int32_t startMode, uint32_t subMode, bool backupManager);

    // Writes the launcher at linkPath (which must end in ".desktop") that
    // runs targetPath with the arguments (separated by blanks) in the
    // target's folder. An existing launcher there is replaced only when the
    // new one is complete. S_OK, E_INVALIDARG for a missing target or a
    // wrong extension, else a failure code.
    static HRESULT CreateShortcut(const peru::String& targetPath, const peru::String& arguments,
                                  const peru::String& description, const peru::String& linkPath);

    // One argument quoted for an Exec line (before the value escaping of
    // the key file): bare when it holds no reserved character, else in
    // double quotes with '"', '`', '$' and '\' escaped; '%' is doubled.
    static std::string QuoteExecArgument(const std::string& argument);
    // A text made into a key-file string value ("\\", "\n", "\t", "\r"
    // escaped, a leading blank as "\s").
    static std::string EscapeValue(const std::string& text);
};
