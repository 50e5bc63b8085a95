#pragma once
// MFC's string: UTF-16 text in char16_t with MFC's members, and Format over
// our own formatter (there is no swprintf for char16_t). Not to be confused
// with peru::CString: files that use this one never write
// "using namespace peru".

#include <string>

#include <win32/types.h>

#include <mfc/afxFormat.h>

class CString {
public:
    CString() = default;
    CString(const char16_t* text) : m_text(text ? text : u"") {}
    CString(const char16_t* text, int length) : m_text(text ? text : u"", text && length > 0 ? length : 0) {}
    CString(char16_t unit, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, unit) {}
    CString(const std::u16string& text) : m_text(text) {}
    CString(std::u16string&& text) : m_text(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    LPCWSTR GetString() const { return m_text.c_str(); }
    operator LPCWSTR() const { return m_text.c_str(); }
    const std::u16string& str() const { return m_text; }

    char16_t GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    char16_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char16_t unit) { m_text.at(static_cast<size_t>(index)) = unit; }

    CString& operator=(const char16_t* text) {
        m_text = text ? text : u"";
        return *this;
    }
    CString& operator=(char16_t unit) {
        m_text.assign(1, unit);
        return *this;
    }
    CString& operator+=(const CString& text) {
        m_text += text.m_text;
        return *this;
    }
    CString& operator+=(const char16_t* text) {
        if (text) m_text += text;
        return *this;
    }
    CString& operator+=(char16_t unit) {
        m_text += unit;
        return *this;
    }
    void Append(const char16_t* text) { *this += text; }
    void AppendChar(char16_t unit) { m_text += unit; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const char16_t* b) { return CString(a) += b; }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(const CString& a, char16_t b) { return CString(a) += b; }
    friend CString operator+(char16_t a, const CString& b) { return CString(a) += b; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

    // Unit by unit, as unsigned 16-bit values; a null text counts as empty.
    int Compare(const char16_t* other) const;
    // Without case for the letters of ASCII and Latin-1.
    int CompareNoCase(const char16_t* other) const;

    int Find(char16_t unit, int start = 0) const;
    int Find(const char16_t* text, int start = 0) const;
    int ReverseFind(char16_t unit) const;
    int FindOneOf(const char16_t* units) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char16_t* units) const;
    CString SpanExcluding(const char16_t* units) const;

    int Replace(char16_t oldUnit, char16_t newUnit);
    int Replace(const char16_t* oldText, const char16_t* newText);
    int Remove(char16_t unit);
    int Insert(int index, const char16_t* text);
    int Insert(int index, char16_t unit);
    int Delete(int index, int count = 1);
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const char16_t* units);
    CString& TrimLeft(const char16_t* units);
    CString& TrimRight(const char16_t* units);
    CString& MakeUpper();
    CString& MakeLower();
    // The next token at or after start, up to one of the delimiters; start
    // moves past it, to -1 when no token is left.
    CString Tokenize(const char16_t* delimiters, int& start) const;

    // The buffer holds at least minLength units and a terminating zero until
    // ReleaseBuffer, which takes the length given or up to the first zero.
    LPWSTR GetBuffer(int minLength = 0);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    template <class... Arguments>
    void Format(const char16_t* format, const Arguments&... arguments) {
        const afx::FormatArgument list[] = {afx::FormatArgument(arguments)..., afx::FormatArgument()};
        m_text = afx::formatText(format, std::span<const afx::FormatArgument>(list, sizeof...(Arguments)));
    }
    // The format text is the string resource of that id.
    template <class... Arguments>
    void Format(UINT formatId, const Arguments&... arguments) {
        CString format;
        format.LoadString(formatId);
        Format(format.GetString(), arguments...);
    }
    template <class... Arguments>
    void AppendFormat(const char16_t* format, const Arguments&... arguments) {
        CString more;
        more.Format(format, arguments...);
        *this += more;
    }

    // The string resource of the program; FALSE (and the string unchanged)
    // when there is none.
    BOOL LoadString(UINT id);

private:
    std::u16string m_text;
};
