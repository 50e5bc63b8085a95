#pragma once
// The troubleshooting guide: fifteen problems (ids 0 to 14) with their
// titles and advice, the page addresses the guide window shows for one
// problem or a list, the summary of a job's problems and the classification
// of engine errors into problems.

#include <vector>

#include <mfc/CString.h>

namespace vlmx {
class IProperties;
}

class CProblemGuide {
public:
    static constexpr int PROBLEM_COUNT = 15;
    // Problem ids the classification gives.
    enum Problem {
        GENERAL_ERROR = 0,
        NO_DISC = 1,
        DISC_NOT_BLANK = 2,
        DISC_INCOMPATIBLE = 3,
        DISC_FULL = 4,
        DRIVE_NOT_READY = 5,
        DRIVE_HARDWARE = 6,
        POWER_CALIBRATION = 7,
        BUFFER_UNDERRUN = 8,
        WRITE_ERROR = 9,
        READ_ERROR = 10,
        DISC_DAMAGED = 11,
        VERIFY_FAILED = 12,
        DRIVE_BUSY = 13,
        COMMUNICATION = 14,
    };

    // The sense values an engine error carries; -1 when it has none.
    struct SenseValues {
        int senseKey = -1;
        int asc = -1;
        int ascq = -1;
    };

    // Loads the problem texts.
    CProblemGuide();

    // "problem/<id>" for ids 0 to 14, else empty.
    CString GetProblemPage(int problemId) const;
    // "problems/" and the ids separated by ",".
    CString GetProblemsPage(const std::vector<int>& problems) const;
    // "Troubleshooting: List of occurred Problems" and one block per known
    // problem: its number and title, then its advice.
    CString GetProblemsSummary(const std::vector<int>& problems) const;
    const CString& GetProblemTitle(int problemId) const;

    // The problem of an engine error: 12 for -75 (verify failed), 8 for -55
    // (buffer underrun); drive errors (-74, -71 to -68, -25) by their sense
    // values; other codes by their meaning, else the general problem.
    int GetProblemIdForError(int kind, int errorCode, const SenseValues& sense) const;
    // The same with the sense values read from the error's properties
    // ("SENSEKEY", "ASC", "ASCQ", or their message forms "%_SENSEKEY%" ...).
    int GetProblemIdForError(int kind, int errorCode, vlmx::IProperties* details) const;

    // The localised "The troubleshooting window is now visible. ..."
    static CString GetWindowOpenedText();

private:
    struct Text {
        CString title;
        CString advice;
    };
    std::vector<Text> m_texts;
};
