#include "wxutil/CDCStyle.h"

#include "peru/createObject.h"

namespace wxutil {

namespace {

peru::P<CDCStyleItem> makeItem(int start, int length) {
    return peru::createObject<CDCStyleItem>(__FILE__, __LINE__, start, length);
}

// X ends within N: at or before N's end, or both reach to the end.
bool endsWithin(const CDCStyleItem& x, const CDCStyleItem& n) {
    if (n.isEndless()) return true;
    return !x.isEndless() && x.getEnd() <= n.getEnd();
}

// N goes on after X's end.
bool reachesBeyond(const CDCStyleItem& n, const CDCStyleItem& x) {
    if (x.isEndless()) return false;
    return n.isEndless() || x.getEnd() < n.getEnd();
}

} // namespace

CDCStyle::CDCStyle() : m_head(makeItem(0, -1)) {}

void CDCStyle::setFont(int start, int length, const wxFont& font) {
    peru::P<CDCStyleItem> item = makeItem(start, length);
    item->setFont(font);
    insert(item);
}

void CDCStyle::setForeground(int start, int length, const wxColour& colour) {
    peru::P<CDCStyleItem> item = makeItem(start, length);
    item->setForeground(colour);
    insert(item);
}

void CDCStyle::setBackground(int start, int length, const wxColour& colour) {
    peru::P<CDCStyleItem> item = makeItem(start, length);
    item->setBackground(colour);
    insert(item);
}

void CDCStyle::setFlags(int start, int length, int flags) {
    peru::P<CDCStyleItem> item = makeItem(start, length);
    item->setFlags(flags);
    insert(item);
}

void CDCStyle::insert(const peru::P<CDCStyleItem>& item) {
    m_head = insert(m_head, item);
}

peru::P<CDCStyleItem> CDCStyle::insert(const peru::P<CDCStyleItem>& first, const peru::P<CDCStyleItem>& item) {
    CDCStyleItem& n = *first;
    const CDCStyleItem& x = *item;
    if (x.getStart() == n.getStart() && x.getLength() == n.getLength()) {
        n.merge(x);
        return first;
    }
    // X lies within N: N up to X, X merged over N, the rest of N.
    if (x.getStart() >= n.getStart() && (n.isEndless() || x.getStart() <= n.getEnd()) && endsWithin(x, n)) {
        peru::P<CDCStyleItem> merged = makeItem(x.getStart(), x.getLength());
        merged->merge(n);
        merged->merge(x);
        peru::P<CDCStyleItem> rest = n.getNextItem();
        if (reachesBeyond(n, x)) {
            rest = n.clone();
            rest->setStart(x.getEnd());
            if (!n.isEndless()) rest->setLength(n.getEnd() - x.getEnd());
        }
        merged->setNext(rest);
        if (n.getStart() == x.getStart()) return merged;
        n.setNext(merged);
        n.setLength(x.getStart() - n.getStart());
        return first;
    }
    if (!n.isEndless() && x.getStart() == n.getEnd()) {
        if (n.getNext()) n.setNext(insert(n.getNextItem(), item));
        return first;
    }
    // X starts in N and goes on after it: the part after N goes into the
    // items that follow, the part within N into N.
    if (n.covers(x.getStart())) {
        peru::P<CDCStyleItem> after = x.clone();
        after->setNext(nullptr);
        after->setStart(n.getEnd());
        if (!x.isEndless()) after->setLength(x.getEnd() - n.getEnd());
        if (n.getNext()) n.setNext(insert(n.getNextItem(), after));
        peru::P<CDCStyleItem> within = x.clone();
        within->setNext(nullptr);
        within->setLength(n.getEnd() - x.getStart());
        return insert(first, within);
    }
    if (n.getNext()) n.setNext(insert(n.getNextItem(), item));
    return first;
}

} // namespace wxutil
