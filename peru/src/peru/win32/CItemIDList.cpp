/*
 * Wraps a shell item ID list held in one malloc block: a run of items, each starting with a
 * two-byte size that counts itself, ended by a zero size. Every change builds a fresh block with
 * joinedList and hands it to replace, which frees the old block, so m_list never holds a
 * half-edited list. get, nextItem and the length helpers walk the items, and removeLast and
 * splitLast cut at the last item. The shell-URI functions convert to and from a "shellid" URI
 * whose path segments are the items in hex.
 */
#include "peru/win32/CItemIDList.h"

#include <cstdlib>
#include <cstring>

#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CURI.h"
#include "peru/CURIFormatError.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/createObject.h"
#include "peru/hexText.h"
#include "pathText.h"

namespace peru::win32 {

namespace {

constexpr size_t SIZE_FIELD = sizeof(WORD);

// Reads a size field by copying its bytes, since items have arbitrary byte sizes and the next
// field may sit at an odd address.
WORD sizeAt(const void* bytes) {
    WORD size;
    std::memcpy(&size, bytes, sizeof size);
    return size;
}

[[noreturn]] void throwNoMemory() { throw CError(String("could not allocate memory")); }

// The length of the items without the terminator; 0 for null.
size_t itemsLength(LPCITEMIDLIST list) {
    // For a list of items sized 6 and 4 the reported length is 12, and this returns 10, the bytes
    // to copy when joining.
    return list ? itemIDListByteLength(list) - SIZE_FIELD : 0;
}

// A new block of the items of both parts and a terminator.
LPITEMIDLIST joinedList(const void* first, size_t firstLength, const void* second, size_t secondLength) {
    // Both parts are copied raw, so each must be made of whole items; the two zero bytes written
    // after them form the terminator. Either part may be null when its length is 0.
    auto* bytes = static_cast<unsigned char*>(std::malloc(firstLength + secondLength + SIZE_FIELD));
    if (!bytes) throwNoMemory();
    if (firstLength) std::memcpy(bytes, first, firstLength);
    if (secondLength) std::memcpy(bytes + firstLength, second, secondLength);
    std::memset(bytes + firstLength + secondLength, 0, SIZE_FIELD);
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

LPITEMIDLIST copyOf(LPCITEMIDLIST list) {
    if (!list) return nullptr;
    return joinedList(list, itemsLength(list), nullptr, 0);
}

} // namespace

CItemIDList::CItemIDList() = default;

CItemIDList::CItemIDList(const CItemIDList& other) : CObject(), m_list(copyOf(other.m_list)) {}

// With copy false the wrapper owns the given block and later frees it with std::free, so the block
// must come from malloc; with copy true the caller keeps its own block.
CItemIDList::CItemIDList(LPITEMIDLIST list, bool copy) : m_list(copy ? copyOf(list) : list) {}

CItemIDList::CItemIDList(const std::vector<ShellItemData>& items) : m_list(makeItemIDList(items)) {
    // A null result from makeItemIDList is taken as an allocation failure.
    if (!m_list) throwNoMemory();
}

CItemIDList::~CItemIDList() { std::free(m_list); }

// Callers build the new block from m_list before calling, because the old block is freed here
// first.
void CItemIDList::replace(LPITEMIDLIST list) {
    std::free(m_list);
    m_list = list;
}

P<CItemIDList> CItemIDList::clone() const { return createObject<CItemIDList>(__FILE__, __LINE__, *this); }

void CItemIDList::assign(const CItemIDList& other) {
    if (&other != this) replace(copyOf(other.m_list));
}

void CItemIDList::setList(LPCITEMIDLIST list) {
    // A copy first: the list given may be this wrapper's own.
    replace(copyOf(list));
}

// A list that is only a terminator reads as null, so callers treat an empty list and a null one
// alike.
LPCITEMIDLIST CItemIDList::get() const { return isEmpty() ? nullptr : m_list; }

// A null list is not empty by this test; only an allocated list whose first size field is below 2
// is.
bool CItemIDList::isEmpty() const { return m_list && sizeAt(m_list) < SIZE_FIELD; }

size_t CItemIDList::getByteLength() const { return itemIDListByteLength(m_list); }

std::vector<ShellItemData> CItemIDList::getItems() const { return itemIDListItems(m_list); }

size_t CItemIDList::getItemCount() const {
    size_t count = 0;
    // Walks with nextItem, which stops at the terminator, so items sized 6 and 4 give a count of
    // 2.
    for (LPCITEMIDLIST item = get(); item; item = nextItem(item)) ++count;
    return count;
}

void CItemIDList::appendItem(LPCITEMIDLIST item) {
    if (!item) return;
    const WORD size = sizeAt(item);
    // A zero size is a bare terminator: it adds no item and only turns a null list into an
    // allocated empty one.
    if (size == 0) {
        if (!m_list) replace(joinedList(nullptr, 0, nullptr, 0));
        return;
    }
    // A size of 1 is rejected because a size must at least cover its own two bytes.
    if (size < SIZE_FIELD) throw CInvalidArgError();
    // Copies exactly size bytes of the item after the existing items, so item must point at that
    // many readable bytes.
    replace(joinedList(m_list, itemsLength(m_list), item, size));
}

void CItemIDList::append(const CItemIDList& other) {
    // Joining two null lists keeps this one null rather than allocating an empty block.
    if (!m_list && !other.m_list) return;
    replace(joinedList(m_list, itemsLength(m_list), other.m_list, itemsLength(other.m_list)));
}

bool CItemIDList::removeLast() {
    LPCITEMIDLIST last = get();
    if (!last) return false;
    for (LPCITEMIDLIST following = nextItem(last); following; following = nextItem(following)) last = following;
    // The offset of the last item is the number of bytes to keep: for items sized 6 and 4 it is 6,
    // leaving the first item and a new terminator.
    const size_t keep = static_cast<size_t>(reinterpret_cast<const unsigned char*>(last) -
                                            reinterpret_cast<const unsigned char*>(m_list));
    replace(joinedList(m_list, keep, nullptr, 0));
    return true;
}

void CItemIDList::splitLast(P<CItemIDList>& parent, P<CItemIDList>& last) const {
    P<CItemIDList> copy = clone();
    // A null or empty list has no last item to split off, so the copy goes to last and parent is
    // cleared.
    if (copy->isNull() || copy->isEmpty()) {
        last = copy;
        parent = nullptr;
        return;
    }
    LPCITEMIDLIST lastItem = get();
    for (LPCITEMIDLIST following = nextItem(lastItem); following; following = nextItem(following)) {
        lastItem = following;
    }
    P<CItemIDList> lastPart = createObject<CItemIDList>(__FILE__, __LINE__);
    // lastItem points into this list rather than the copy, but both hold the same bytes; a
    // one-item list leaves parent as an allocated empty list.
    lastPart->appendItem(lastItem);
    copy->removeLast();
    parent = copy;
    last = lastPart;
}

bool CItemIDList::equals(const CItemIDList& other) const {
    const size_t length = itemsLength(get());
    // Compares the items byte for byte; null and empty lists compare equal, since get gives null
    // for both and the length is then 0.
    return length == itemsLength(other.get()) && (length == 0 || std::memcmp(get(), other.get(), length) == 0);
}

LPCITEMIDLIST nextItem(LPCITEMIDLIST item) {
    if (!item) return nullptr;
    const WORD size = sizeAt(item);
    // An item whose size is below 2 is a terminator or malformed, so the walk ends there.
    if (size < SIZE_FIELD) return nullptr;
    const auto* following = reinterpret_cast<const unsigned char*>(item) + size;
    // Returns null when the following field is the terminator, so a caller's loop visits only real
    // items.
    if (sizeAt(following) < SIZE_FIELD) return nullptr;
    return reinterpret_cast<LPCITEMIDLIST>(following);
}

P<IURI> shellURIFromIDList(const CItemIDList& list, bool folder) {
    return createObject<CURI>(__FILE__, __LINE__, fromUtf8(shellURIText(list.getItems(), folder)));
}

P<CItemIDList> idListFromShellURI(const P<IURI>& uri) {
    if (!uri || !uri->isScheme(String("shellid"))) throw CURITypeNotSupportedError(uri);
    std::u16string path = toWide(uri->getPath());
    // Only one trailing slash is dropped, and a bare "/" is kept, so the check below still sees
    // the leading slash.
    if (path.size() >= 2 && path.back() == u'/') path.pop_back();
    P<CItemIDList> list = createObject<CItemIDList>(__FILE__, __LINE__);
    // A path of just "/" passes this check and yields a list with no items appended.
    if (path.empty() || path[0] != u'/') throw CURIFormatError(uri);
    size_t start = 1;
    while (start < path.size()) {
        const size_t slash = path.find(u'/', start);
        // Each segment runs to the next slash or to the end of the path.
        const size_t end = slash == std::u16string::npos ? path.size() : slash;
        P<CMemoryBlock> item = createObject<CMemoryBlock>(__FILE__, __LINE__);
        hexDecode(fromWide(path.substr(start, end - start)), item.get(), static_cast<int>(SIZE_FIELD));
        // A size field holds at most 0xFFFF: a longer segment would wrap it
        // and make the list's walk run over the block.
        if (static_cast<uint32_t>(item->getSize()) > 0xFFFF) throw CURIFormatError(uri);
        const WORD size = static_cast<WORD>(item->getSize());
        // hexDecode is passed SIZE_FIELD, and the block's first two bytes are then overwritten
        // with the block's whole size, so the size field counts itself as the list format needs.
        std::memcpy(item->getData(), &size, sizeof size);
        // appendItem copies the item's bytes into the list, so the temporary block can go when the
        // loop moves on.
        list->appendItem(reinterpret_cast<LPCITEMIDLIST>(item->getData()));
        if (slash == std::u16string::npos) break;
        start = slash + 1;
    }
    return list;
}

} // namespace peru::win32
