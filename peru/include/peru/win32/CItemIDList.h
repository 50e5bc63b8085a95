#pragma once
// Owns one shell item ID list in C heap memory (shell memory here): no list
// at all (null), the terminator only (empty), or one or more items. Null and
// empty both stand for the desktop. "shellid" URIs carry such lists as text.

#include <cstddef>
#include <vector>

#include <win32/shtypes.h>

#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/win32/shellNamespace.h"

namespace peru::win32 {

class CItemIDList : public CObject {
public:
    CItemIDList();
    CItemIDList(const CItemIDList& other);
    // With copy the bytes are copied; without, the list itself is taken over
    // (it must come from the C heap) and freed with the wrapper.
    CItemIDList(LPITEMIDLIST list, bool copy);
    // A new list of the items; CError "could not allocate memory" when an
    // item is longer than an item size can say.
    explicit CItemIDList(const std::vector<ShellItemData>& items);
    ~CItemIDList() override;
    CItemIDList& operator=(const CItemIDList&) = delete;

    P<CItemIDList> clone() const;
    void assign(const CItemIDList& other);
    // A deep copy of the list; null leaves the wrapper null.
    void setList(LPCITEMIDLIST list);

    // The list, or null when it is null or empty.
    LPCITEMIDLIST get() const;
    // The list as held, the terminator-only list included.
    LPCITEMIDLIST getList() const { return m_list; }
    bool isNull() const { return m_list == nullptr; }
    bool isEmpty() const;
    // Byte length including the terminator; 0 for null.
    size_t getByteLength() const;
    std::vector<ShellItemData> getItems() const;
    size_t getItemCount() const;

    // Appends one item; its size field gives its length. An item of size 0
    // (a terminator) appends nothing.
    void appendItem(LPCITEMIDLIST item);
    void append(const CItemIDList& other);
    // False, and the list unchanged, when it is null or empty.
    bool removeLast();
    // The parent and the last item as new wrappers; for the desktop the
    // parent is null and last is a copy of the desktop's list.
    void splitLast(P<CItemIDList>& parent, P<CItemIDList>& last) const;

    // Whether both hold the same bytes; null and empty both mean the desktop.
    bool equals(const CItemIDList& other) const;

private:
    void replace(LPITEMIDLIST list);

    LPITEMIDLIST m_list = nullptr;
};

// The item after the given one; null when the given one is the last (or null).
LPCITEMIDLIST nextItem(LPCITEMIDLIST item);

// "shellid:/" for the desktop, else "/" and the lowercase hexadecimal data
// bytes of each item; folders get a final "/".
P<IURI> shellURIFromIDList(const CItemIDList& list, bool folder);
// The list of a "shellid" URI: CURITypeNotSupportedError for another scheme,
// CURIFormatError for a path that does not start with "/" or an item too long
// for its size field, CParseError "Error parsing hex data." for other digits.
P<CItemIDList> idListFromShellURI(const P<IURI>& uri);

} // namespace peru::win32
