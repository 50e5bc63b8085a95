// Natural-order comparison: equal strings are settled by one plain
// comparison; only unequal ones are split into runs of digits and of other
// characters, which are then compared pairwise.

#include "peru/CNumericBasedStringComparer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "peru/CStringCursor.h"
#include "peru/getGlobalObject.h"

namespace peru {

namespace {

struct Run {
    bool isDigits;
    StringPos begin;
    StringPos end;  // END for the last run
};

bool isDigit(uint32_t c) {
    return c >= '0' && c <= '9';
}

std::vector<Run> splitRuns(const String& text) {
    std::vector<Run> runs;
    CStringCursor cursor;
    cursor.initString(text);
    uint32_t c = 0;
    while (cursor.next(c)) {
        const bool digit = isDigit(c);
        if (!runs.empty() && runs.back().isDigits == digit) continue;
        const StringPos here = cursor.position();
        if (!runs.empty()) runs.back().end = here;
        runs.push_back(Run{digit, here, StringPos::END});
    }
    return runs;
}

// The digits of a run without its leading zeros.
std::string significantDigits(const String& text, const Run& run) {
    std::string digits;
    CStringCursor cursor;
    cursor.initString(text, run.begin);
    const int32_t count = run.end.isEnd() ? -1 : run.end.charIndex - run.begin.charIndex;
    uint32_t c = 0;
    for (int32_t i = 0; (count < 0 || i < count) && cursor.next(c); ++i) {
        if (digits.empty() && c == '0') continue;
        digits.push_back(char(c));
    }
    return digits;
}

// Compares the numeric values of two digit runs exactly, however many digits
// they have: more significant digits is the larger value, and the same number
// of them compares digit by digit.
int compareNumbers(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

P<IStringComparer>& createInstance(P<IStringComparer>& object) {
    object = createObject<CNumericBasedStringComparer>(__FILE__, __LINE__, true);
    return object;
}

} // namespace

CNumericBasedStringComparer::CNumericBasedStringComparer(bool ignoreCase)
    : m_ignoreCase(ignoreCase) {}

int CNumericBasedStringComparer::compare(String a, String b) const {
    const int whole = m_ignoreCase ? a->compareIgnoreCase(b, 0, -1) : a->compare(b, 0, -1);
    if (whole == 0) return 0;

    const std::vector<Run> runsA = splitRuns(a);
    const std::vector<Run> runsB = splitRuns(b);
    const size_t common = std::min(runsA.size(), runsB.size());
    for (size_t i = 0; i < common; ++i) {
        const Run& runA = runsA[i];
        const Run& runB = runsB[i];
        if (runA.isDigits != runB.isDigits) return runA.isDigits ? -1 : 1;
        int result = 0;
        if (runA.isDigits) {
            result = compareNumbers(significantDigits(a, runA), significantDigits(b, runB));
        } else {
            const String pieceA = a->substring(runA.begin, runA.end);
            const String pieceB = b->substring(runB.begin, runB.end);
            result = m_ignoreCase ? pieceA->compareIgnoreCase(pieceB, 0, -1)
                                  : pieceA->compare(pieceB, 0, -1);
        }
        if (result != 0) return result;
    }
    return int(runsA.size()) - int(runsB.size());
}

IStringComparer* CNumericBasedStringComparer::getInstance() {
    static const char key = 0;
    return getGlobalObject<IStringComparer>(&key, &createInstance).get();
}

} // namespace peru
