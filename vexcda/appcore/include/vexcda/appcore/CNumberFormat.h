#pragma once
// How the user's locale writes numbers: decimal point, thousands separator,
// digit groups, leading zero and the place of the minus sign. Read from the
// C library's locale database for the user's locale (LC_ALL, LC_NUMERIC,
// LANG), the "C" rules when none is set; tests build one directly.

#include <vector>

#include <mfc/CString.h>

class CNumberFormat {
public:
    // The user's locale.
    static CNumberFormat FromUserLocale();
    // A named locale ("de_DE.UTF-8"); the "C" rules when it is not installed.
    static CNumberFormat FromLocale(const char* localeName);

    // Formats a plain number text ("-1234.5678": optional minus, digits,
    // optional point and digits) with that many decimals, rounding half away
    // from zero; false (and nothing written) for any other text or more
    // than nine decimals.
    bool Format(const CString& number, int decimals, CString& result) const;

    CString decimalPoint = u".";
    CString thousandsSeparator;
    // Digits of each group from the decimal point on; the last size repeats,
    // and no sizes means no groups.
    std::vector<int> groups;
    bool leadingZero = true;
    // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
    int negativeOrder = 1;
};
