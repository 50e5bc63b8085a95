/*
 * CString keeps UTF-16 text in the std::u16string m_text. Searches return -1 on a miss, while
 * index and count arguments are clamped rather than rejected. Null character pointers count as
 * empty strings, and case mapping covers only ASCII and Latin-1. The buffer methods expose
 * m_text's storage directly, and ReleaseBuffer sets the length afterwards.
 */
#include <mfc/CString.h>

#include <algorithm>

#include <win32/resources.h>
#include <win32/winbase.h>

namespace {

// Space plus tab, line feed, vertical tab, form feed and carriage return.
bool isWhite(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

// A null set contains nothing.
bool contains(const char16_t* units, char16_t unit) {
    for (; units && *units; ++units) {
        if (*units == unit) return true;
    }
    return false;
}

// ASCII and Latin-1 letters; the multiplication and division signs are no letters.
char16_t upperOf(char16_t unit) {
    if (unit >= u'a' && unit <= u'z') return static_cast<char16_t>(unit - 32);
    // 0xFF is left alone because its capital lies outside Latin-1.
    if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7) return static_cast<char16_t>(unit - 32);
    return unit;
}

char16_t lowerOf(char16_t unit) {
    if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 32);
    if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7) return static_cast<char16_t>(unit + 32);
    return unit;
}

// Negative indexes become 0 and large ones become the size: clampIndex(7, 5) is 5.
size_t clampIndex(int index, size_t size) {
    if (index < 0) return 0;
    return std::min(static_cast<size_t>(index), size);
}

} // namespace

int CString::Compare(const char16_t* other) const {
    const std::u16string_view theirs(other ? other : u"");
    const int order = std::u16string_view(m_text).compare(theirs);
    // Code unit values decide the order, and the result is folded to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int CString::CompareNoCase(const char16_t* other) const {
    const std::u16string_view theirs(other ? other : u"");
    const size_t common = std::min(m_text.size(), theirs.size());
    for (size_t i = 0; i < common; ++i) {
        const char16_t a = lowerOf(m_text[i]);
        const char16_t b = lowerOf(theirs[i]);
        // Both sides are lowered, so "ab" against "ABC" ties on two units and then the shorter
        // side sorts first, giving -1.
        if (a != b) return a < b ? -1 : 1;
    }
    if (m_text.size() == theirs.size()) return 0;
    return m_text.size() < theirs.size() ? -1 : 1;
}

int CString::Find(char16_t unit, int start) const {
    // A start at or past the end misses, while the text Find below allows start equal to the size,
    // where an empty needle is found.
    if (start < 0 || static_cast<size_t>(start) >= m_text.size()) return -1;
    const size_t found = m_text.find(unit, static_cast<size_t>(start));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(const char16_t* text, int start) const {
    if (!text || start < 0 || static_cast<size_t>(start) > m_text.size()) return -1;
    const size_t found = m_text.find(text, static_cast<size_t>(start));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(char16_t unit) const {
    const size_t found = m_text.rfind(unit);
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::FindOneOf(const char16_t* units) const {
    if (!units) return -1;
    const size_t found = m_text.find_first_of(units);
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    const size_t from = clampIndex(first, m_text.size());
    // A negative count gives an empty string, and the length is cut at the end: Mid(2, 100) on
    // "hello" is "llo".
    const size_t length = count < 0 ? 0 : std::min(static_cast<size_t>(count), m_text.size() - from);
    return CString(m_text.substr(from, length));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
    // Right(10) on "abc" is the whole string, and a negative count is empty.
    const size_t length = clampIndex(count, m_text.size());
    return CString(m_text.substr(m_text.size() - length));
}

CString CString::SpanIncluding(const char16_t* units) const {
    size_t length = 0;
    while (length < m_text.size() && contains(units, m_text[length])) ++length;
    return Left(static_cast<int>(length));
}

CString CString::SpanExcluding(const char16_t* units) const {
    size_t length = 0;
    while (length < m_text.size() && !contains(units, m_text[length])) ++length;
    return Left(static_cast<int>(length));
}

int CString::Replace(char16_t oldUnit, char16_t newUnit) {
    int count = 0;
    for (char16_t& unit : m_text) {
        if (unit != oldUnit) continue;
        unit = newUnit;
        ++count;
    }
    return count;
}

int CString::Replace(const char16_t* oldText, const char16_t* newText) {
    // An empty or null pattern changes nothing and returns 0.
    if (!oldText || !*oldText) return 0;
    const std::u16string_view from(oldText);
    const std::u16string_view to(newText ? newText : u"");
    int count = 0;
    std::u16string result;
    size_t at = 0;
    // Matches are searched in the old text and resumed after each one, so replacements are never
    // rescanned and overlaps count once: "aa" in "aaa" is replaced once.
    for (size_t found = m_text.find(from); found != std::u16string::npos; found = m_text.find(from, at)) {
        result.append(m_text, at, found - at);
        result += to;
        at = found + from.size();
        ++count;
    }
    result.append(m_text, at);
    m_text = std::move(result);
    return count;
}

int CString::Remove(char16_t unit) {
    const size_t before = m_text.size();
    std::erase(m_text, unit);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, const char16_t* text) {
    // The index is clamped, a null text inserts nothing, and the new length is returned.
    if (text) m_text.insert(clampIndex(index, m_text.size()), text);
    return GetLength();
}

int CString::Insert(int index, char16_t unit) {
    m_text.insert(m_text.begin() + static_cast<std::ptrdiff_t>(clampIndex(index, m_text.size())), unit);
    return GetLength();
}

int CString::Delete(int index, int count) {
    const size_t from = clampIndex(index, m_text.size());
    // A count past the end erases up to the end; a count of zero or less erases nothing.
    if (count > 0) m_text.erase(from, static_cast<size_t>(count));
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
    size_t first = 0;
    while (first < m_text.size() && isWhite(m_text[first])) ++first;
    m_text.erase(0, first);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_text.empty() && isWhite(m_text.back())) m_text.pop_back();
    return *this;
}

CString& CString::Trim(const char16_t* units) { return TrimRight(units).TrimLeft(units); }

CString& CString::TrimLeft(const char16_t* units) {
    size_t first = 0;
    while (first < m_text.size() && contains(units, m_text[first])) ++first;
    m_text.erase(0, first);
    return *this;
}

CString& CString::TrimRight(const char16_t* units) {
    while (!m_text.empty() && contains(units, m_text.back())) m_text.pop_back();
    return *this;
}

CString& CString::MakeUpper() {
    for (char16_t& unit : m_text) unit = upperOf(unit);
    return *this;
}

CString& CString::MakeLower() {
    for (char16_t& unit : m_text) unit = lowerOf(unit);
    return *this;
}

// Leading delimiters are skipped, and the token runs to the next delimiter, with start moved past
// it. In "a,,b" with ",", start 0 gives "a" and start 2; the next call gives "b" and start 4; the
// next sets start to -1 and gives an empty string.
CString CString::Tokenize(const char16_t* delimiters, int& start) const {
    if (start < 0) return CString();
    size_t from = static_cast<size_t>(start);
    while (from < m_text.size() && contains(delimiters, m_text[from])) ++from;
    if (from >= m_text.size()) {
        start = -1;
        return CString();
    }
    size_t end = from;
    while (end < m_text.size() && !contains(delimiters, m_text[end])) ++end;
    start = static_cast<int>(std::min(end + 1, m_text.size()));
    return CString(m_text.substr(from, end - from));
}

LPWSTR CString::GetBuffer(int minLength) {
    // The buffer only grows, new units are zero, and the pointer stays valid until m_text changes.
    if (minLength > 0 && static_cast<size_t>(minLength) > m_text.size()) m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
    m_text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // A negative length cuts at the first zero unit, or keeps everything if there is none; a
        // non-negative length can only shorten.
        const size_t zero = m_text.find(u'\0');
        if (zero != std::u16string::npos) m_text.resize(zero);
        return;
    }
    m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
}

BOOL CString::LoadString(UINT id) {
    const char16_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a read-only pointer to the resource text, which
    // has no terminator, so the returned length bounds the copy.
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return FALSE;
    m_text.assign(text, static_cast<size_t>(length));
    return TRUE;
}
