/*
 * Writes a notification message as an XML transfer file and starts a helper program on that file.
 * WriteMessage builds the ovnotifyfile/win10notificationssection tree, adds the application values
 * and one message, and passes the document to WriteTransferFile, which returns its path. Activate
 * then launches the helper with that path.
 */
#include "vexcda/services/CWin10Notification.h"

#include <tinyxml.h>

#include "vexcda/services/textConversion.h"

namespace {
constexpr const char16_t* NOTIFICATION_PROGRAM = u"ovnotify.exe";
} // namespace

bool CWin10Notification::Activate(const CString& transferFilePath) {
    // Without notification support this reports success and launches nothing.
    if (!AreNotificationsSupported()) return true;
    return LaunchHelper(transferFilePath, NOTIFICATION_PROGRAM);
}

CString CWin10Notification::WriteMessage(const CString& text, bool deleteFile, bool useTemporaryFolder) {
    TiXmlDocument document;
    auto* root = document.LinkEndChild(new TiXmlElement("ovnotifyfile"))->ToElement();
    auto* section = root->LinkEndChild(new TiXmlElement("win10notificationssection"))->ToElement();
    WriteAppValues(*section);
    auto* message = section->LinkEndChild(new TiXmlElement("message"))->ToElement();
    message->SetAttribute("text1", ToUtf8(text));
    message->SetAttribute("templateid", 4);
    // deleteFile is written as "1" or "0".
    message->SetAttribute("deleteFile", deleteFile ? 1 : 0);
    return WriteTransferFile(document, useTemporaryFolder);
}
