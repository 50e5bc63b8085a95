/*
 * Expands delimited placeholder names in user-facing text with values that a callback supplies for
 * a disc type. It also turns numbers into display text through a CNumberFormat and builds the
 * about text. The about text gets one attribution paragraph for each library found beside the
 * program, with the curl licence file read in. Failures go to the exception-reporting callback or
 * the problem report document, whichever is set.
 */
#include "vexcda/appcore/CTextPlaceholders.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "peru/CException.h"
#include "peru/win32/libraryFileNames.h"
#include "vexcda/appcore/CDiscTypes.h"
#include "vexcda/services/CProblemReportDocument.h"
#include "vexcda/services/textConversion.h"

namespace {

// The Windows error code that formatting failures pass to AddWindowsError.
constexpr uint32_t ERROR_INVALID_PARAMETER_CODE = 87;
// The largest magnitude a 64-bit integer holds exactly enough to truncate.
constexpr double TRUNCATION_LIMIT = 9.0e18;

// Builds the full token, for example '%' and "APP" give "%APP%". Replacing whole tokens keeps
// "%APP%" from matching inside "%APPNAME%".
CString delimited(char16_t delimiter, const char16_t* name) { return CString(delimiter) + name + delimiter; }

void replaceName(CString& text, char16_t delimiter, const char16_t* name, const CString& value) {
    text.Replace(delimited(delimiter, name), value);
}

// Widens each byte to its own code unit, which is enough for the digits, sign, point and exponent
// that snprintf writes.
CString fromAscii(const char* text) {
    std::u16string units;
    for (const char* c = text; *c; ++c) units += static_cast<char16_t>(static_cast<unsigned char>(*c));
    return CString(units);
}

constexpr const char16_t* COPYRIGHT_LINE = u"Copyright (C) 2026 Corvane";

// A paragraph is added when library is null or when the named library is found beside the program.
struct Attribution {
    const char* library;  // present beside the program, or null: always
    const char16_t* text;
};

// Rows are appended in this order. %LICENSE% is replaced with the escaped licence file, and
// %LONGAPPNAME% is expanded at the end of GetAboutText.
constexpr Attribution LIBRARY_ATTRIBUTIONS[] = {
    {"vlmxVorbis.dll", u"%LONGAPPNAME% uses the Ogg Vorbis libraries, Copyright (C) the Xiph.Org Foundation "
                       u"(https://xiph.org)."},
    {"vlmxFLAC.dll", u"%LONGAPPNAME% uses the FLAC library, Copyright (C) the Xiph.Org Foundation "
                     u"(https://xiph.org/flac)."},
    {nullptr, u"%LONGAPPNAME% uses wxWidgets, Copyright (C) the wxWidgets team (https://www.wxwidgets.org)."},
    {"portal.dll", u"%LONGAPPNAME% uses libcurl, Copyright (C) the curl project (https://curl.se). %LICENSE%"},
    {"vidrune.dll", u"%LONGAPPNAME% uses libraries of the FFmpeg project under the LGPL (https://ffmpeg.org)."},
};

constexpr const char16_t* SOUND_EFFECTS_ATTRIBUTION =
    u"%LONGAPPNAME% uses sound effects licensed from the Corvane sound library.";

// The loader's rule: "X.dll" beside the program is libX.so or X.so, in
// either spelling.
bool libraryBeside(const CString& programFolder, const char* library) {
    std::string folder = ToUtf8(programFolder);
    // Adds the trailing slash so folder + library is a path inside the folder. An empty folder
    // becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    // The first candidate that stat finds counts; none found means the attribution is skipped.
    for (const std::string& candidate : peru::win32::libraryFileCandidates(folder + library, std::string())) {
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0) return true;
    }
    return false;
}

CString xmlEscaped(const CString& text) {
    CString escaped = text;
    // '&' must be escaped first, or the '&' of "&lt;" and "&gt;" would be escaped again.
    escaped.Replace(u"&", u"&amp;");
    escaped.Replace(u"<", u"&lt;");
    escaped.Replace(u">", u"&gt;");
    return escaped;
}

CString fileText(const CString& path) {
    // A missing or unreadable file reads as empty text, and no error is reported.
    std::ifstream in(ToUtf8(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromUtf8(bytes);
}

CString aboutParagraph(const CString& text) { return CString(u"<about><p>") + text + u"</p></about>"; }

} // namespace

CTextPlaceholders::CTextPlaceholders(ValueSource values, CProblemReportDocument* report, CNumberFormat format,
                                     ExceptionReporter reportException)
    : m_values(std::move(values)), m_report(report), m_format(std::move(format)),
      m_reportException(std::move(reportException)) {}

CString CTextPlaceholders::ExpandStringURLEncoded(const CString& text, char16_t delimiter, int discType) const {
    // Text without the delimiter does not call the value source at all.
    if (text.Find(delimiter) < 0) return text;
    // Values are fetched once per call, so all tokens in one pass see the same snapshot.
    const PlaceholderValues values = m_values(discType);
    const std::pair<const char16_t*, CString> table[] = {
        {u"PROJECTTYPE", values.projectType},
        {u"MEDIUMTYPE", values.mediumType},
        {u"SOURCE_MEDIUMTYPE", values.sourceMediumType},
        {u"CONTENTTYPE", values.contentType},
        {u"DRIVE", values.drive},
        {u"SOURCE_DRIVE", values.sourceDrive},
        {u"APP", values.appName},
        {u"APPNAME", values.appName},
        {u"APP_NAME", values.appName},
        {u"LONGAPPNAME", values.appName},
        {u"APPVER", values.displayVersion},
        {u"COMPANY", CString(u"Corvane")},
        {u"DTCLIST", CDiscTypes::GetMediumTypesOrList()},
        {u"DTCANDLIST", CDiscTypes::GetMediumTypesAndList()},
        {u"IMPORTANTDTCS", values.importantDiscTypes},
        {u"IMPORTANTDTCS_PLURAL", values.importantDiscTypesPlural},
        {u"DUMPIMAGETYPELIST", CDiscTypes::GetImageFormatNamesText()},
        {u"BURNIMAGETYPELIST", CDiscTypes::GetImageFormatNamesText()},
    };
    CString result = text;
    for (const auto& [name, value] : table) replaceName(result, delimiter, name, value);
    // APPDISPLAYVER and APPVERSIONLONG are expanded only when APPDISPLAYVER occurs. A lone
    // %APPVERSIONLONG% stays in the text.
    if (result.Find(delimited(delimiter, u"APPDISPLAYVER")) < 0) return result;

    CString displayVersion = values.displayVersion;
    // The helper may throw. Any failure falls back to the plain display version, so the token is
    // always replaced.
    if (values.helperDisplayVersion) {
        try {
            displayVersion = values.helperDisplayVersion(values.displayVersion);
        } catch (const peru::CException& error) {
            displayVersion = values.displayVersion;
            if (m_reportException) m_reportException(error);
            else if (m_report) m_report->AddException(error, nullptr);
        } catch (...) {
            // Other exceptions are only noted as text in the report, when there is one.
            displayVersion = values.displayVersion;
            if (m_report) m_report->AddError("an unknown exception occurred in CVexCDAApp::ExpandStringURLEncoded - ");
        }
    }
    replaceName(result, delimiter, u"APPDISPLAYVER", displayVersion);
    replaceName(result, delimiter, u"APPVERSIONLONG", values.fullVersion);
    return result;
}

CString CTextPlaceholders::ExpandString(const CString& text, int discType) const {
    // Three passes: '%' tokens, then '$' tokens, then '%' again. The last pass expands any %NAME%
    // that a $-value brought in, fetching values afresh each time.
    CString result = ExpandStringURLEncoded(text, u'%', discType);
    result = ExpandStringURLEncoded(result, u'$', discType);
    return ExpandStringURLEncoded(result, u'%', discType);
}

void CTextPlaceholders::reportFailure(const char16_t* text) const {
    if (m_report) m_report->AddWindowsError(text, ERROR_INVALID_PARAMETER_CODE);
}

// Returns empty text, after reporting, for infinity, NaN or a rejected format.
CString CTextPlaceholders::FormatNumberDouble(double value, int decimals) const {
    CString formatted;
    if (!std::isfinite(value)) {
        reportFailure(u"FormatNumberDouble error");
        return formatted;
    }
    // Cut to decimals + 1 places through a 64-bit integer; a value too large
    // for it has no places left to cut.
    const double scale = decimals >= 0 ? std::pow(10.0, decimals + 1) : 1.0;
    // For 2.3456 at 2 decimals: the scale is 1000, 2345.6 truncates to 2345, and "%g" writes
    // "2.345". Format then rounds on the third digit to "2.35". A negative decimals count uses
    // scale 1 and truncates to an integer.
    const double scaled = value * scale;
    if (std::isfinite(scaled) && std::fabs(scaled) < TRUNCATION_LIMIT) {
        const auto truncated = static_cast<int64_t>(scaled);
        // A zero result stays as integer zero, so tiny negative values lose their minus sign.
        value = truncated != 0 ? static_cast<double>(truncated) / scale : static_cast<double>(truncated);
    }
    char text[512];
    std::snprintf(text, sizeof text, "%g", value);
    // "%g" writes six significant digits, and large values in exponent form,
    // which the number format refuses: those keep their digits in fixed form.
    if (std::string(text).find('e') != std::string::npos)
        std::snprintf(text, sizeof text, "%.*f", decimals >= 0 ? decimals + 1 : 0, value);
    // Negative decimals are formatted with none. More than nine decimals make Format fail and are
    // reported.
    if (!m_format.Format(fromAscii(text), decimals < 0 ? 0 : decimals, formatted)) {
        reportFailure(u"FormatNumberDouble error");
        return CString();
    }
    return formatted;
}

CString CTextPlaceholders::FormatNumberi64(int64_t value) const {
    char text[32];
    // Writes plain digits with an optional '-', which Format groups with no decimals.
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    CString formatted;
    if (!m_format.Format(fromAscii(text), 0, formatted)) {
        reportFailure(u"FormatNumberi64 error");
        return CString();
    }
    return formatted;
}

CString CTextPlaceholders::GetAboutText(const CString& baseText, const CString& programFolder,
                                        const CString& dataFolder, bool soundEffects) const {
    CString text = baseText;
    text.Replace(u"%COPYRIGHTYEARCOMPANY%", COPYRIGHT_LINE);
    for (const Attribution& attribution : LIBRARY_ATTRIBUTIONS) {
        // Entries with a library are included only when that library is found beside the program.
        if (attribution.library && !libraryBeside(programFolder, attribution.library)) continue;
        CString paragraph = attribution.text;
        if (paragraph.Find(u"%LICENSE%") >= 0) {
            CString folder = dataFolder;
            // An empty data folder stays empty, so the licence path becomes the relative
            // "license-curl.txt".
            if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u'/';
            // The file text is escaped so that its '<' and '&' cannot break the <about> markup.
            paragraph.Replace(u"%LICENSE%", xmlEscaped(fileText(folder + u"license-curl.txt")));
        }
        text += aboutParagraph(paragraph);
    }
    if (soundEffects) text += aboutParagraph(SOUND_EFFECTS_ATTRIBUTION);
    // Disc type -1 is passed to the value source for this expansion.
    return ExpandString(text, -1);
}

// Keeps ASCII letters, digits, space and the punctuation in KEPT, and writes every other UTF-16
// unit as '%' plus its hex value. "%02X" sets a minimum width, so 'é' (0xE9) gives "%E9" and a
// unit above 0xFF, such as 0x20AC, gives "%20AC".
CString CTextPlaceholders::urlEscape(const CString& text) {
    static constexpr char16_t KEPT[] = u" !'()*-./:[\\]_~";
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t unit = text[i];
        const bool alphanumeric =
            (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
        if (alphanumeric || std::u16string_view(KEPT).find(unit) != std::u16string_view::npos) {
            escaped += unit;
            continue;
        }
        escaped.AppendFormat(u"%%%02X", static_cast<unsigned>(unit));
    }
    return escaped;
}
