/*
 * Translates burn and drive error codes into problem ids, and serves each problem's title, advice
 * text, help page name and a plain-text summary. The error code is checked first against fixed
 * codes. Drive errors are then resolved from MMC sense key, ASC and ASCQ values, which can be read
 * from a property set. The texts are indexed directly by problem id.
 */
#include "vexcda/services/CProblemGuide.h"

#include "peru/IStringLocalizer.h"
#include "vexcda/services/textConversion.h"
#include "vlmx/IProperties.h"

namespace {

// Sense keys and additional sense codes of the MMC drive errors.
constexpr int SENSE_NOT_READY = 2;
constexpr int SENSE_MEDIUM_ERROR = 3;
constexpr int SENSE_HARDWARE_ERROR = 4;
constexpr int SENSE_ILLEGAL_REQUEST = 5;
constexpr int SENSE_UNIT_ATTENTION = 6;
constexpr int ASC_WRITE_ERROR = 0x0C;
constexpr int ASC_UNRECOVERED_READ = 0x11;
constexpr int ASC_ADDRESS_OUT_OF_RANGE = 0x21;
constexpr int ASC_INCOMPATIBLE_MEDIUM = 0x30;
constexpr int ASC_MEDIUM_NOT_PRESENT = 0x3A;
constexpr int ASC_INVALID_TRACK_MODE = 0x64;
constexpr int ASC_CD_CONTROL_ERROR = 0x73;
constexpr int ASCQ_POWER_CALIBRATION_AREA_ALMOST_FULL = 0x01;
constexpr int ASCQ_POWER_CALIBRATION_AREA_FULL = 0x02;
constexpr int ASCQ_POWER_CALIBRATION_ERROR = 0x03;

// These are the error codes whose problem is decided by the drive's sense data rather than by the
// code itself.
bool isDriveError(int code) { return code == -74 || (code >= -71 && code <= -68) || code == -25; }

// The ASC is checked before the sense key, so the more specific code wins. For example, sense key
// 2 with ASC 0x3A gives NO_DISC, not DRIVE_NOT_READY. Unknown keys, including the -1 of an unread
// value, end up as WRITE_ERROR.
int problemOfSense(const CProblemGuide::SenseValues& sense) {
    using P = CProblemGuide;
    if (sense.asc == ASC_MEDIUM_NOT_PRESENT) return P::NO_DISC;
    // ASC 0x73 counts as a calibration problem only for ASCQ 1 to 3; other qualifiers fall through
    // to the sense key.
    if (sense.asc == ASC_CD_CONTROL_ERROR &&
        (sense.ascq == ASCQ_POWER_CALIBRATION_AREA_ALMOST_FULL || sense.ascq == ASCQ_POWER_CALIBRATION_AREA_FULL ||
         sense.ascq == ASCQ_POWER_CALIBRATION_ERROR)) {
        return P::POWER_CALIBRATION;
    }
    if (sense.asc == ASC_INCOMPATIBLE_MEDIUM || sense.asc == ASC_INVALID_TRACK_MODE) return P::DISC_INCOMPATIBLE;
    if (sense.asc == ASC_ADDRESS_OUT_OF_RANGE) return P::DISC_FULL;
    if (sense.asc == ASC_WRITE_ERROR) return P::WRITE_ERROR;
    if (sense.asc == ASC_UNRECOVERED_READ) return P::READ_ERROR;
    switch (sense.senseKey) {
    case SENSE_NOT_READY: return P::DRIVE_NOT_READY;
    case SENSE_MEDIUM_ERROR: return P::DISC_DAMAGED;
    case SENSE_HARDWARE_ERROR: return P::DRIVE_HARDWARE;
    case SENSE_ILLEGAL_REQUEST: return P::DISC_INCOMPATIBLE;
    case SENSE_UNIT_ATTENTION: return P::DRIVE_BUSY;
    default: return P::WRITE_ERROR;
    }
}

// The plain name is tried first, then the message-style name; -1 means neither was present.
int readValue(vlmx::IProperties* details, const char* name, const char* messageName) {
    int32_t value = -1;
    if (details->getType1ValueByName(name, &value)) return value;
    if (details->getType1ValueByName(messageName, &value)) return value;
    return -1;
}

} // namespace

// Entries are looked up by problem id, so their order must follow the numbering of the problem
// ids.
CProblemGuide::CProblemGuide()
    : m_texts{
          {u"General error", u"Restart the program and try again. If the problem stays, send a problem report."},
          {u"No disc in the drive", u"Insert a disc into the drive and wait until the drive has recognised it."},
          {u"The disc is not blank", u"Insert a blank disc or erase the rewritable disc first."},
          {u"The disc does not suit the drive or the project",
           u"Use a disc type the drive can write and the project allows."},
          {u"Not enough space on the disc", u"Remove files from the project or use a disc with more capacity."},
          {u"The drive is not ready", u"Wait a moment, close the drive's tray and try again."},
          {u"The drive reports a hardware error", u"Switch the computer off and on again; check the drive's cables."},
          {u"The drive could not calibrate its laser",
           u"Use discs of another brand or write at a lower speed."},
          {u"Buffer underrun", u"Write at a lower speed and close other programs while writing."},
          {u"Writing failed", u"Write at a lower speed or use discs of another brand."},
          {u"Reading failed", u"Clean the disc and try again; the disc may be damaged."},
          {u"The disc is damaged", u"Use another disc."},
          {u"Verification failed", u"The written data differs from the source: write at a lower speed and "
                                   u"verify again."},
          {u"The drive is in use", u"Close other programs that use the drive and try again."},
          {u"The drive does not answer", u"Check the drive's connection and restart the computer."},
      } {}

CString CProblemGuide::GetProblemPage(int problemId) const {
    // For example, id 3 gives "problem/3"; an out-of-range id gives an empty page.
    if (problemId < 0 || problemId >= PROBLEM_COUNT) return CString();
    CString page;
    page.Format(u"problem/%d", problemId);
    return page;
}

// For example, {2, 5} gives "problems/2,5". Ids are not range-checked here, and an empty list
// gives "problems/".
CString CProblemGuide::GetProblemsPage(const std::vector<int>& problems) const {
    CString page(u"problems/");
    for (size_t i = 0; i < problems.size(); ++i) {
        if (i > 0) page += u',';
        page.AppendFormat(u"%d", problems[i]);
    }
    return page;
}

const CString& CProblemGuide::GetProblemTitle(int problemId) const {
    // A static empty string is returned for unknown ids, so the reference stays valid after the
    // call.
    static const CString none;
    return problemId >= 0 && problemId < PROBLEM_COUNT ? m_texts[size_t(problemId)].title : none;
}

CString CProblemGuide::GetProblemsSummary(const std::vector<int>& problems) const {
    CString summary(u"Troubleshooting: List of occurred Problems\n");
    for (int problem : problems) {
        // Unknown ids are skipped silently. Each known one adds a blank line, then "id. title",
        // then the advice.
        if (problem < 0 || problem >= PROBLEM_COUNT) continue;
        summary.AppendFormat(u"\n%d. %s\n%s\n", problem, m_texts[size_t(problem)].title.GetString(),
                             m_texts[size_t(problem)].advice.GetString());
    }
    return summary;
}

// The first argument is not used. The fixed codes are tested before the drive-error set, and any
// code not listed maps to GENERAL_ERROR.
int CProblemGuide::GetProblemIdForError(int, int errorCode, const SenseValues& sense) const {
    if (errorCode == -75) return VERIFY_FAILED;
    if (errorCode == -55) return BUFFER_UNDERRUN;
    if (isDriveError(errorCode)) return problemOfSense(sense);
    if (errorCode == -89) return NO_DISC;
    if (errorCode == -90) return DRIVE_NOT_READY;
    if (errorCode == -73) return READ_ERROR;
    return GENERAL_ERROR;
}

// Without details, the default-constructed SenseValues go to the mapping unchanged.
int CProblemGuide::GetProblemIdForError(int kind, int errorCode, vlmx::IProperties* details) const {
    SenseValues sense;
    if (details) {
        sense.senseKey = readValue(details, "SENSEKEY", "%_SENSEKEY%");
        sense.asc = readValue(details, "ASC", "%_ASC%");
        sense.ascq = readValue(details, "ASCQ", "%_ASCQ%");
    }
    return GetProblemIdForError(kind, errorCode, sense);
}

CString CProblemGuide::GetWindowOpenedText() {
    return FromPeruString(peru::localize(
        "CProblemGuide.WindowOpened",
        "The troubleshooting window is now visible. Please use it for further assistance."));
}
