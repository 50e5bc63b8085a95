#pragma once
// Expansion of the placeholders of the program's texts ("%MEDIUMTYPE%",
// "%APPNAME%", ...) with the state of the current job and the product's
// identity, the locale-aware number formatting, and the URL escaping of log
// lines.

#include <cstdint>
#include <exception>
#include <functional>

#include <mfc/CString.h>

#include "vexcda/appcore/CNumberFormat.h"

class CProblemReportDocument;

// The values of one expansion, computed by the application object for a
// disc type.
struct PlaceholderValues {
    CString projectType;
    CString mediumType;
    CString sourceMediumType;
    CString contentType;
    CString drive;
    CString sourceDrive;
    CString appName;
    CString displayVersion;
    CString fullVersion;
    CString importantDiscTypes;
    CString importantDiscTypesPlural;
    // The display version as the internet helper presents it; null without
    // a helper. May throw.
    std::function<CString(const CString& displayVersion)> helperDisplayVersion;
};

class CTextPlaceholders {
public:
    using ValueSource = std::function<PlaceholderValues(int discType)>;
    // A framework exception of the helper's display version; null: the
    // report log gets an error entry.
    using ExceptionReporter = std::function<void(const std::exception&)>;

    CTextPlaceholders(ValueSource values, CProblemReportDocument* report, CNumberFormat format,
                      ExceptionReporter reportException = nullptr);

    CString ExpandStringURLEncoded(const CString& text, char16_t delimiter, int discType) const;
    // With "%", then "$", then "%" again.
    CString ExpandString(const CString& text, int discType) const;

    // The value cut to decimals + 1 places and formatted with decimals;
    // empty (and a report entry) when the number cannot be formatted.
    CString FormatNumberDouble(double value, int decimals) const;
    CString FormatNumberi64(int64_t value) const;

    // The about box's text: the base text with the copyright line, one
    // attribution paragraph for each outside library beside the program (in
    // programFolder, found as the loader finds it) and for the sound effects,
    // then expanded. The curl licence is read from the data folder.
    CString GetAboutText(const CString& baseText, const CString& programFolder, const CString& dataFolder,
                         bool soundEffects) const;

    static CString urlEscape(const CString& text);
    static uint64_t divideBy100(uint64_t value) { return value / 100; }

private:
    void reportFailure(const char16_t* text) const;

    ValueSource m_values;
    CProblemReportDocument* m_report;
    CNumberFormat m_format;
    ExceptionReporter m_reportException;
};
