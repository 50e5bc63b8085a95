/*
 * Keeps text as bytes together with an ICharEncoding, a character count, a byte count and flags
 * for zero termination and buffer ownership, and implements the whole IString interface on that
 * storage. Every IString member is const, so comparison, search, tokenising, trimming, replacement
 * and case mapping leave this object as it is and give any changed text back as a new P<IString>.
 * Most operations come in overloads that start either from a character index or from a StringPos,
 * and take the other text as char16_t*, char* or String. Two mutable atomic caches let const
 * operations on any thread record facts about the unchanging bytes without a lock.
 */
#pragma once
// The one implementation of IString: an immutable run of characters kept as
// bytes in a pluggable encoding, with the number of characters. Typed string
// classes fix the encoding; CStringSlice views the bytes of another string.

#include <atomic>
#include <cstdint>

#include "peru/CObject.h"
#include "peru/ICharEncoding.h"
#include "peru/IString.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

// Apart from the protected init, only the two mutable atomics change once a CString is built;
// every other field stays fixed for the object's life.
class CString : public CObject, public IString {
public:
    // The constructors and factories take ownership as a plain int, so these three values are the
    // arguments they expect; the choice decides whether m_data points at a buffer the caller still
    // owns.
    enum Ownership : int {
        copy = 0,   // allocate, copy, terminate: owned and zero-terminated
        adopt = 1,  // take a buffer made with new[]: owned, freed with delete[]
        wrap = 2,   // use the buffer as it is: neither copied nor freed
    };

    // General construction: byteLength -1 = zero-terminated, length -1 = count it.
    CString(const void* bytes, int byteLength, int length, bool zeroTerminated,
            ICharEncoding* encoding, int ownership);
    // Latin-1 text; length in bytes, -1 = up to the terminating 0.
    CString(const char* latin1, int length, int ownership);
    // UTF-16 text; length in code units, -1 = up to the terminating 0.
    CString(const char16_t* utf16, int length, int ownership);
    // Written out because std::atomic members cannot be copied, which would leave the implicit
    // copy constructor deleted; copy assignment is not declared, so it stays deleted and a CString
    // cannot be assigned over once built.
    CString(const CString& other);
    // The characters of source encoded in target; characters target cannot
    // store are left out.
    CString(const IString* source, ICharEncoding* target);
    // By the Ownership values, an adopted buffer is one made with new[] and released with
    // delete[], while a wrapped buffer is neither copied nor freed and must outlive this string.
    ~CString() override;

    // Takes the caller's source file and line ahead of the same arguments as the general
    // constructor, and hands the new string back as a P<CString> rather than as a bare object.
    static P<CString> create(const char* sourceFile, int sourceLine, const void* bytes,
                             int byteLength, int length, bool zeroTerminated,
                             ICharEncoding* encoding, int ownership);
    // The Latin-1 counterpart of create: the same leading source file and line, then the Latin-1
    // constructor's text, length and ownership.
    static P<CString> createLatin1(const char* sourceFile, int sourceLine, const char* text,
                                   int length, int ownership);
    // The same characters in UTF-8.
    static P<CString> widenToUTF8(const IString* string);

    // Direct access to the storage for the string operations.
    const unsigned char* data() const { return m_data; }
    // Counts bytes, not characters, and the two differ once a character needs more than one byte:
    // in UTF-8 the text "né" gives length() 2 and byteLength() 3.
    int byteLength() const { return m_byteLength; }
    // The character count from m_length bounds character indexes, while byteLength() bounds byte
    // offsets into data().
    int length() const { return m_length; }
    // Hands out the bare pointer held by m_encoding; getEncoding returns a P<ICharEncoding>
    // instead.
    ICharEncoding* encoding() const { return m_encoding.get(); }

    // What the code-unit fast paths of the string operations found out about
    // the bytes, kept because the bytes never change: the form (0 while not
    // known) and, for large texts, the character counts of its blocks.
    uint8_t cachedUnitForm() const { return m_unitForm.load(std::memory_order_relaxed); }
    // Relaxed ordering is enough because the form is one byte that depends on no other write being
    // visible; the bytes never change, so threads that race to store it all work from the same
    // input, and a reader that still sees 0 treats the form as not yet known.
    void cacheUnitForm(uint8_t form) const { m_unitForm.store(form, std::memory_order_relaxed); }
    // Acquire ordering means a thread that reads a non-null pointer also sees the array contents
    // written before a release store published it; null means no marks are cached yet.
    const int32_t* cachedCharMarks() const { return m_charMarks.load(std::memory_order_acquire); }
    // Takes over marks (made with new[]) unless another thread was first;
    // returns the marks kept.
    const int32_t* cacheCharMarks(const int32_t* marks) const;

    // IComparable
    int compareTo(const IBase* other) const override;

    // IString
    StringPos getPosition(int index) const override;
    // Character indexes and StringPos values address the same text in two ways; where characters
    // take different byte counts, turning an index into a position means decoding from a known
    // point, so carrying a StringPos from one call to the next can save that walk.
    StringPos movePosition(StringPos pos, int delta) const override;
    // Callers can check this before previousChar, which has to step back over one character from
    // pos in this string's encoding.
    bool canDecodeBackward() const override;
    // pos is passed by reference so the call can move it past the character it reads; previousChar
    // on the next line takes pos the same way.
    int32_t nextChar(StringPos& pos) const override;
    int32_t previousChar(StringPos& pos) const override;
    int32_t charAt(int index) const override;
    int32_t charAt(StringPos pos) const override;
    // The checked and unchecked forms take the same arguments, one by index and one by StringPos,
    // and all return the character as int32_t, wide enough for any Unicode code point.
    int32_t charAtChecked(int index) const override;
    int32_t charAtChecked(StringPos pos) const override;
    int32_t hashCode() const override;
    // Six overloads: the other text as char16_t*, char* or String, each starting from a StringPos
    // or a character index, with count as the third argument; compareIgnoreCase, equals and
    // equalsIgnoreCase repeat the same six shapes.
    int compare(const char16_t* text, StringPos start, int count) const override;
    int compare(const char16_t* text, int index, int count) const override;
    int compare(const char* text, StringPos start, int count) const override;
    int compare(const char* text, int index, int count) const override;
    int compare(const String& text, StringPos start, int count) const override;
    int compare(const String& text, int index, int count) const override;
    int compareIgnoreCase(const char16_t* text, StringPos start, int count) const override;
    int compareIgnoreCase(const char16_t* text, int index, int count) const override;
    int compareIgnoreCase(const char* text, StringPos start, int count) const override;
    int compareIgnoreCase(const char* text, int index, int count) const override;
    int compareIgnoreCase(const String& text, StringPos start, int count) const override;
    int compareIgnoreCase(const String& text, int index, int count) const override;
    // collate and collateIgnoreCase take only the other text, with no start or count, so they
    // always work on the whole of this string.
    int collate(const char16_t* text) const override;
    int collate(const char* text) const override;
    int collate(const String& text) const override;
    int collateIgnoreCase(const char16_t* text) const override;
    int collateIgnoreCase(const char* text) const override;
    int collateIgnoreCase(const String& text) const override;
    bool equals(const char16_t* text, StringPos start, int count) const override;
    bool equals(const char16_t* text, int index, int count) const override;
    bool equals(const char* text, StringPos start, int count) const override;
    bool equals(const char* text, int index, int count) const override;
    bool equals(const String& text, StringPos start, int count) const override;
    bool equals(const String& text, int index, int count) const override;
    bool equalsIgnoreCase(const char16_t* text, StringPos start, int count) const override;
    bool equalsIgnoreCase(const char16_t* text, int index, int count) const override;
    bool equalsIgnoreCase(const char* text, StringPos start, int count) const override;
    bool equalsIgnoreCase(const char* text, int index, int count) const override;
    bool equalsIgnoreCase(const String& text, StringPos start, int count) const override;
    bool equalsIgnoreCase(const String& text, int index, int count) const override;
    // There is no count here, so the length of text itself sets how much of this string is checked
    // from the start position.
    bool startsWithAt(const char16_t* text, StringPos start) const override;
    bool startsWithAt(const char16_t* text, int index) const override;
    bool startsWithAt(const char* text, StringPos start) const override;
    bool startsWithAt(const char* text, int index) const override;
    bool startsWithAt(const String& text, StringPos start) const override;
    bool startsWithAt(const String& text, int index) const override;
    bool startsWithAtIgnoreCase(const char16_t* text, StringPos start) const override;
    bool startsWithAtIgnoreCase(const char16_t* text, int index) const override;
    bool startsWithAtIgnoreCase(const char* text, StringPos start) const override;
    bool startsWithAtIgnoreCase(const char* text, int index) const override;
    bool startsWithAtIgnoreCase(const String& text, StringPos start) const override;
    bool startsWithAtIgnoreCase(const String& text, int index) const override;
    // endsWith has no position argument, so it always looks at the end of this string; the
    // IgnoreCase variants that follow take the same three text types.
    bool endsWith(const char16_t* text) const override;
    bool endsWith(const char* text) const override;
    bool endsWith(const String& text) const override;
    bool endsWithIgnoreCase(const char16_t* text) const override;
    bool endsWithIgnoreCase(const char* text) const override;
    bool endsWithIgnoreCase(const String& text) const override;
    // c is an int, not a char16_t, so one call can look for a character above U+FFFF; even the int
    // index overload returns a StringPos, which can go straight into the StringPos overloads.
    StringPos indexOf(int c, StringPos start) const override;
    StringPos indexOf(int c, int index) const override;
    StringPos indexOf(const char16_t* text, StringPos start) const override;
    StringPos indexOf(const char16_t* text, int index) const override;
    StringPos indexOf(const char* text, StringPos start) const override;
    StringPos indexOf(const char* text, int index) const override;
    StringPos indexOf(const String& text, StringPos start) const override;
    StringPos indexOf(const String& text, int index) const override;
    StringPos indexOfIgnoreCase(int c, StringPos start) const override;
    StringPos indexOfIgnoreCase(int c, int index) const override;
    StringPos indexOfIgnoreCase(const char16_t* text, StringPos start) const override;
    StringPos indexOfIgnoreCase(const char16_t* text, int index) const override;
    StringPos indexOfIgnoreCase(const char* text, StringPos start) const override;
    StringPos indexOfIgnoreCase(const char* text, int index) const override;
    StringPos indexOfIgnoreCase(const String& text, StringPos start) const override;
    StringPos indexOfIgnoreCase(const String& text, int index) const override;
    // which is a pointer through which the search can tell the caller which entry of patterns
    // matched, while the returned StringPos gives where.
    StringPos indexOfAny(const TArrayRef<const char16_t*>& patterns, StringPos start, int* which) const override;
    StringPos indexOfAny(const TArrayRef<const char16_t*>& patterns, int index, int* which) const override;
    StringPos indexOfAny(const TArrayRef<const char*>& patterns, StringPos start, int* which) const override;
    StringPos indexOfAny(const TArrayRef<const char*>& patterns, int index, int* which) const override;
    StringPos indexOfAny(const TArrayRef<String>& patterns, StringPos start, int* which) const override;
    StringPos indexOfAny(const TArrayRef<String>& patterns, int index, int* which) const override;
    // The chars forms accept char16_t, char or uint32_t arrays; only uint32_t entries can name a
    // character above U+FFFF as a single value.
    StringPos indexOfAny(const TArrayRef<char16_t>& chars, StringPos start, int* which) const override;
    StringPos indexOfAny(const TArrayRef<char16_t>& chars, int index, int* which) const override;
    StringPos indexOfAny(const TArrayRef<char>& chars, StringPos start, int* which) const override;
    StringPos indexOfAny(const TArrayRef<char>& chars, int index, int* which) const override;
    StringPos indexOfAny(const TArrayRef<uint32_t>& chars, StringPos start, int* which) const override;
    StringPos indexOfAny(const TArrayRef<uint32_t>& chars, int index, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, StringPos start, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, int index, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, StringPos start, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, int index, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<String>& patterns, StringPos start, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<String>& patterns, int index, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, StringPos start, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, int index, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<char>& chars, StringPos start, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<char>& chars, int index, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, StringPos start, int* which) const override;
    StringPos indexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, int index, int* which) const override;
    // The backward searches match indexOf overload for overload, with the text forms first and the
    // int c forms after them here.
    StringPos lastIndexOf(const char16_t* text, StringPos start) const override;
    StringPos lastIndexOf(const char16_t* text, int index) const override;
    StringPos lastIndexOf(const char* text, StringPos start) const override;
    StringPos lastIndexOf(const char* text, int index) const override;
    StringPos lastIndexOf(const String& text, StringPos start) const override;
    StringPos lastIndexOf(const String& text, int index) const override;
    StringPos lastIndexOf(int c, StringPos start) const override;
    StringPos lastIndexOf(int c, int index) const override;
    StringPos lastIndexOfIgnoreCase(const char16_t* text, StringPos start) const override;
    StringPos lastIndexOfIgnoreCase(const char16_t* text, int index) const override;
    StringPos lastIndexOfIgnoreCase(const char* text, StringPos start) const override;
    StringPos lastIndexOfIgnoreCase(const char* text, int index) const override;
    StringPos lastIndexOfIgnoreCase(const String& text, StringPos start) const override;
    StringPos lastIndexOfIgnoreCase(const String& text, int index) const override;
    StringPos lastIndexOfIgnoreCase(int c, StringPos start) const override;
    StringPos lastIndexOfIgnoreCase(int c, int index) const override;
    StringPos lastIndexOfAny(const TArrayRef<const char16_t*>& patterns, StringPos start, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<const char16_t*>& patterns, int index, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<const char*>& patterns, StringPos start, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<const char*>& patterns, int index, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<String>& patterns, StringPos start, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<String>& patterns, int index, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<char16_t>& chars, StringPos start, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<char16_t>& chars, int index, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<char>& chars, StringPos start, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<char>& chars, int index, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<uint32_t>& chars, StringPos start, int* which) const override;
    StringPos lastIndexOfAny(const TArrayRef<uint32_t>& chars, int index, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, StringPos start, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, int index, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, StringPos start, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, int index, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<String>& patterns, StringPos start, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<String>& patterns, int index, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, StringPos start, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, int index, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<char>& chars, StringPos start, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<char>& chars, int index, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, StringPos start, int* which) const override;
    StringPos lastIndexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, int index, int* which) const override;
    // Takes a begin and an end, both as positions or both as indexes, whereas splice takes a
    // position or index and a count.
    P<IString> substring(StringPos begin, StringPos end) const override;
    P<IString> substring(int begin, int end) const override;
    // append and prepend are const, so they give the joined text back as a new string and this one
    // stays as it is.
    P<IString> append(const char16_t* text) const override;
    P<IString> append(const char* text) const override;
    P<IString> append(const String& text) const override;
    P<IString> prepend(const char16_t* text) const override;
    P<IString> prepend(const char* text) const override;
    P<IString> prepend(const String& text) const override;
    // count is how much of this string to replace from pos, and text as char16_t*, char* or String
    // goes in its place, all in a new string.
    P<IString> splice(StringPos pos, int count, const char16_t* text) const override;
    P<IString> splice(int index, int count, const char16_t* text) const override;
    P<IString> splice(StringPos pos, int count, const char* text) const override;
    P<IString> splice(int index, int count, const char* text) const override;
    P<IString> splice(StringPos pos, int count, const String& text) const override;
    P<IString> splice(int index, int count, const String& text) const override;
    // cursor is passed by reference so each call can move it on, letting a loop of calls walk the
    // tokens; the int overload splits on a single character.
    P<IString> nextToken(StringPos& cursor, const char16_t* separator) const override;
    P<IString> nextToken(StringPos& cursor, const char* separator) const override;
    P<IString> nextToken(StringPos& cursor, const String& separator) const override;
    P<IString> nextToken(StringPos& cursor, int separator) const override;
    P<IString> nextTokenIgnoreCase(StringPos& cursor, const char16_t* separator) const override;
    P<IString> nextTokenIgnoreCase(StringPos& cursor, const char* separator) const override;
    P<IString> nextTokenIgnoreCase(StringPos& cursor, const String& separator) const override;
    P<IString> nextTokenIgnoreCase(StringPos& cursor, int separator) const override;
    // The Any forms take several separators, as strings or as single characters, and can report
    // through which the one that ended the token.
    P<IString> nextTokenAny(StringPos& cursor, const TArrayRef<const char16_t*>& separators, int* which) const override;
    P<IString> nextTokenAny(StringPos& cursor, const TArrayRef<const char*>& separators, int* which) const override;
    P<IString> nextTokenAny(StringPos& cursor, const TArrayRef<String>& separators, int* which) const override;
    P<IString> nextTokenAny(StringPos& cursor, const TArrayRef<char16_t>& chars, int* which) const override;
    P<IString> nextTokenAny(StringPos& cursor, const TArrayRef<char>& chars, int* which) const override;
    P<IString> nextTokenAny(StringPos& cursor, const TArrayRef<uint32_t>& chars, int* which) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<const char16_t*>& separators, int* which) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<const char*>& separators, int* which) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<String>& separators, int* which) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<char16_t>& chars, int* which) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<char>& chars, int* which) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<uint32_t>& chars, int* which) const override;
    // The count families return an int and take the same text and character types as the searches,
    // but no start argument, so they always cover the whole string.
    int count(const char16_t* text) const override;
    int count(const char* text) const override;
    int count(const String& text) const override;
    int count(int c) const override;
    int countIgnoreCase(const char16_t* text) const override;
    int countIgnoreCase(const char* text) const override;
    int countIgnoreCase(const String& text) const override;
    int countIgnoreCase(int c) const override;
    int countAny(const TArrayRef<const char16_t*>& patterns) const override;
    int countAny(const TArrayRef<const char*>& patterns) const override;
    int countAny(const TArrayRef<String>& patterns) const override;
    int countAny(const TArrayRef<char16_t>& chars) const override;
    int countAny(const TArrayRef<char>& chars) const override;
    int countAny(const TArrayRef<uint32_t>& chars) const override;
    int countAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns) const override;
    int countAnyIgnoreCase(const TArrayRef<const char*>& patterns) const override;
    int countAnyIgnoreCase(const TArrayRef<String>& patterns) const override;
    int countAnyIgnoreCase(const TArrayRef<char16_t>& chars) const override;
    int countAnyIgnoreCase(const TArrayRef<char>& chars) const override;
    int countAnyIgnoreCase(const TArrayRef<uint32_t>& chars) const override;
    // trim, trimStart and trimEnd take either one character as int or a set of characters as
    // char16_t, char or uint32_t arrays, each with an IgnoreCase twin.
    P<IString> trim(int c) const override;
    P<IString> trimIgnoreCase(int c) const override;
    P<IString> trimStart(int c) const override;
    P<IString> trimStartIgnoreCase(int c) const override;
    P<IString> trimEnd(int c) const override;
    P<IString> trimEndIgnoreCase(int c) const override;
    P<IString> trim(const TArrayRef<char16_t>& chars) const override;
    P<IString> trim(const TArrayRef<char>& chars) const override;
    P<IString> trim(const TArrayRef<uint32_t>& chars) const override;
    P<IString> trimIgnoreCase(const TArrayRef<char16_t>& chars) const override;
    P<IString> trimIgnoreCase(const TArrayRef<char>& chars) const override;
    P<IString> trimIgnoreCase(const TArrayRef<uint32_t>& chars) const override;
    P<IString> trimStart(const TArrayRef<char16_t>& chars) const override;
    P<IString> trimStart(const TArrayRef<char>& chars) const override;
    P<IString> trimStart(const TArrayRef<uint32_t>& chars) const override;
    P<IString> trimStartIgnoreCase(const TArrayRef<char16_t>& chars) const override;
    P<IString> trimStartIgnoreCase(const TArrayRef<char>& chars) const override;
    P<IString> trimStartIgnoreCase(const TArrayRef<uint32_t>& chars) const override;
    P<IString> trimEnd(const TArrayRef<char16_t>& chars) const override;
    P<IString> trimEnd(const TArrayRef<char>& chars) const override;
    P<IString> trimEnd(const TArrayRef<uint32_t>& chars) const override;
    P<IString> trimEndIgnoreCase(const TArrayRef<char16_t>& chars) const override;
    P<IString> trimEndIgnoreCase(const TArrayRef<char>& chars) const override;
    P<IString> trimEndIgnoreCase(const TArrayRef<uint32_t>& chars) const override;
    // replaceAll pairs a pattern and a replacement of the same type; replaceAny takes many
    // patterns and one replacement, and replaceAnyOf takes a set of characters with either a
    // String or a single int character as the replacement.
    P<IString> replaceAll(const char16_t* pattern, const char16_t* replacement) const override;
    P<IString> replaceAll(const char* pattern, const char* replacement) const override;
    P<IString> replaceAll(const String& pattern, const String& replacement) const override;
    P<IString> replaceAll(int c, int replacement) const override;
    P<IString> replaceAllIgnoreCase(const char16_t* pattern, const char16_t* replacement) const override;
    P<IString> replaceAllIgnoreCase(const char* pattern, const char* replacement) const override;
    P<IString> replaceAllIgnoreCase(const String& pattern, const String& replacement) const override;
    P<IString> replaceAllIgnoreCase(int c, int replacement) const override;
    P<IString> replaceAny(const TArrayRef<const char16_t*>& patterns, const char16_t* replacement) const override;
    P<IString> replaceAny(const TArrayRef<const char*>& patterns, const char* replacement) const override;
    P<IString> replaceAny(const TArrayRef<String>& patterns, const String& replacement) const override;
    P<IString> replaceAnyOf(const TArrayRef<char16_t>& chars, const String& replacement) const override;
    P<IString> replaceAnyOf(const TArrayRef<char>& chars, const String& replacement) const override;
    P<IString> replaceAnyOf(const TArrayRef<uint32_t>& chars, const String& replacement) const override;
    P<IString> replaceAnyOf(const TArrayRef<char16_t>& chars, int replacement) const override;
    P<IString> replaceAnyOf(const TArrayRef<char>& chars, int replacement) const override;
    P<IString> replaceAnyOf(const TArrayRef<uint32_t>& chars, int replacement) const override;
    P<IString> replaceAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, const char16_t* replacement) const override;
    P<IString> replaceAnyIgnoreCase(const TArrayRef<const char*>& patterns, const char* replacement) const override;
    P<IString> replaceAnyIgnoreCase(const TArrayRef<String>& patterns, const String& replacement) const override;
    P<IString> replaceAnyOfIgnoreCase(const TArrayRef<char16_t>& chars, const String& replacement) const override;
    P<IString> replaceAnyOfIgnoreCase(const TArrayRef<char>& chars, const String& replacement) const override;
    P<IString> replaceAnyOfIgnoreCase(const TArrayRef<uint32_t>& chars, const String& replacement) const override;
    P<IString> replaceAnyOfIgnoreCase(const TArrayRef<char16_t>& chars, int replacement) const override;
    P<IString> replaceAnyOfIgnoreCase(const TArrayRef<char>& chars, int replacement) const override;
    P<IString> replaceAnyOfIgnoreCase(const TArrayRef<uint32_t>& chars, int replacement) const override;
    // Case mapping has no IgnoreCase pair and, being const, returns the mapped text as a new
    // string.
    P<IString> toLowerCase() const override;
    P<IString> toUpperCase() const override;
    bool isNull() const override;
    // getEncodingId and hasEncoding ask about the encoding by a numeric id rather than through the
    // encoding object.
    int32_t getEncodingId() const override;
    bool hasEncoding(int id) const override;
    P<ICharEncoding> getEncoding() const override;
    int getLength() const override;
    bool isEmpty() const override;
    // By the Ownership values, copied bytes are always zero-terminated, while a wrapped buffer
    // need not be, which matters to callers that pass getData() to code expecting a terminating 0.
    bool isZeroTerminated() const override;
    P<IString> toZeroTerminated() const override;
    const void* getData() const override;
    int getByteLength() const override;

protected:
    // Used by derived classes whose constructors need to compute arguments first.
    CString() = default;
    // Until init runs, the object left by the protected default constructor is empty: null data,
    // zero byte and character counts, no termination, no owned data and a default m_encoding.
    void init(const void* bytes, int byteLength, int length, bool zeroTerminated,
              ICharEncoding* encoding, int ownership);

private:
    // Held as unsigned char so bytes from 128 to 255 read as positive values rather than negative
    // ones when they are decoded.
    const unsigned char* m_data = nullptr;
    // int32_t, so one string's bytes are limited to what a signed 32-bit count can hold, just
    // under 2 GiB.
    int32_t m_byteLength = 0;
    // Records whether a 0 follows the last of the m_byteLength bytes, which copy ownership always
    // provides.
    bool m_zeroTerminated = false;
    // By the Ownership comments, a copied or adopted buffer is owned by this string and a wrapped
    // one is not.
    bool m_ownsData = false;
    P<ICharEncoding> m_encoding;
    // The character count, which equals m_byteLength only when every character takes one byte, as
    // in Latin-1.
    int32_t m_length = 0;
    // One byte that starts at 0 for not known and is shared by every thread that reads this
    // string; it is mutable so const operations can fill it in.
    mutable std::atomic<uint8_t> m_unitForm{0};
    // Starts null and stays null until marks are cached; the array it then points at is one made
    // with new[], as cacheCharMarks requires.
    mutable std::atomic<const int32_t*> m_charMarks{nullptr};
};

} // namespace peru
