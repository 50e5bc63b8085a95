/*
 * Lets a test switch feature bits and the selected drive text of an application object, and
 * answers every message box with a chosen value while recording each box's text and style for the
 * recorder's lifetime.
 */
#pragma once
// An application object whose feature flags a test can switch, and the
// message boxes it shows, answered and recorded.

#include <string>
#include <vector>

#include <win32/dialog.h>
#include <win32/messageBox.h>

#include "appTestSupport.h"

namespace vexcda::test {

class CTestApp : public CVexCDAApp {
public:
    CTestApp() { InitFeatureSet(); }
    void SetFeature(unsigned flag, bool on) {
        // Flag 37 lands in element 1 (37 / 32) of m_features as bit 5 (37 % 32).
        if (on) m_features[flag / 32] |= 1u << (flag % 32);
        else m_features[flag / 32] &= ~(1u << (flag % 32));
    }
    void SetSelectedDriveText(const std::u16string& drive) { m_selectedDrive = drive; }
};

class RecordedBoxes {
public:
    RecordedBoxes() {
        win32::controls::setMessageBoxResponder([this](const win32::controls::MessageBoxRequest& request) {
            texts.push_back(request.text);
            styles.push_back(request.type);
            return answer;
        });
    }
    // Unhooks the responder, whose lambda holds this, so boxes shown later never reach a destroyed
    // recorder.
    ~RecordedBoxes() { win32::controls::setMessageBoxResponder(nullptr); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    std::vector<std::u16string> texts;
    std::vector<UINT> styles;
    int answer = IDOK;
};

} // namespace vexcda::test
