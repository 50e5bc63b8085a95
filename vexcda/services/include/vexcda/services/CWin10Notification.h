#pragma once
// A desktop notification with one message: its transfer document carries
// the program's identity and a "message" element.

#include "vexcda/services/COVNotify.h"

class CWin10Notification : public COVNotify {
public:
    // Hands an existing transfer file to the notification program; true when
    // it was started, and true doing nothing when notifications are not
    // supported.
    virtual bool Activate(const CString& transferFilePath);
    // Writes the transfer file of the message (text1, templateid 4,
    // deleteFile); the path, empty on failure.
    virtual CString WriteMessage(const CString& text, bool deleteFile, bool useTemporaryFolder);
};
