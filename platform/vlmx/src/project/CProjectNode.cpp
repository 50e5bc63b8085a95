/*
 * Implements the nodes of a data project's tree. Each node keeps two names, a source, a size,
 * three times and a flag. A directory owns its children in order, plus a multimap from both names
 * of each child to that child. Name 0 is the one checked for uniqueness among siblings and is
 * preferred by findChild. Every edit goes to the shared listener list: value changes through
 * notifyValueChanged with codes 0 to 4, and tree changes through onNodeAdded, onNodeRemoved and
 * onNodeReplaced. Reference counting is done by hand, and the source face forwards to the node's
 * count, so both faces live and die together.
 */
#include "project/CProjectNode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "core/CEngineString.h"
#include "core/CInterfaceEnum.h"
#include "core/references.h"
#include "streams/CReadStreamLocator.h"

namespace vlmx::engine {
namespace {

// The new value is referenced before the old one is released, so replacing a string with itself
// keeps it alive.
void replaceString(IString*& held, IString* value) {
    withReference(value);
    if (held)
        held->Release();
    held = value;
}

// Null on either side never matches, so a missing name is never equal to anything.
bool sameText(IString* left, IString* right) {
    return left && right && std::strcmp(left->getText(), right->getText()) == 0;
}

// Whether a child of that kind is listed by an enumeration of that mode.
bool modeTakes(int32_t mode, int32_t kind) {
    // The mode is a bit set: 1 lists directories, 2 lists kind 1 and 4 lists kind 2. Mode 3 lists
    // directories and kind-1 nodes but not kind 2, and mode 7 lists all three. Kinds outside 0 to
    // 2 are never listed.
    static constexpr int32_t kBitOfKind[] = {1, 2, 4};
    return kind >= 0 && kind <= 2 && (mode & kBitOfKind[kind]) != 0;
}

}  // namespace

CProjectNode* CProjectNode::create(int32_t kind, IString* name, IString* source, int64_t size,
                                   std::shared_ptr<ProjectListeners> listeners) {
    // Only kinds 0 to 2 are accepted. A refused name or a negative size gives null before anything
    // is allocated.
    if (kind < 0 || kind > 2 || !isValidName(name) || size < 0)
        return nullptr;
    return new (std::nothrow) CProjectNode(kind, name, source, size, std::move(listeners));
}

// The root bypasses create because its empty name would fail isValidName. The empty string's
// creation reference is dropped after the constructor has taken its own.
CProjectNode* CProjectNode::createRoot(std::shared_ptr<ProjectListeners> listeners) {
    IString* empty = CEngineString::fromText("", 0);
    if (!empty)
        return nullptr;
    auto* root = new (std::nothrow) CProjectNode(0, empty, nullptr, 0, std::move(listeners));
    empty->Release();
    return root;
}

// For example, "", "." and "a/b" are refused, while "..a" is allowed. The length must also be
// positive.
bool CProjectNode::isValidName(IString* name) {
    if (!name || !name->getText())
        return false;
    const std::string_view text = name->getText();
    if (text.empty() || text == "." || text == "..")
        return false;
    return text.find('/') == std::string_view::npos && name->getLength() > 0;
}

CProjectNode::CProjectNode(int32_t kind, IString* name, IString* source, int64_t size,
                           std::shared_ptr<ProjectListeners> listeners)
    : m_kind(kind), m_dataSize(size), m_listeners(std::move(listeners)) {
    // Both names start as the given name, and every time starts unset, with no offset.
    replaceString(m_names[0], name);
    replaceString(m_names[1], name);
    replaceString(m_source, source);
    for (EngineTime& time : m_times)
        time = {EngineTime::kNoOffset, 0};
}

// Children are detached before they are released, so a child still held elsewhere does not point
// at a freed parent.
CProjectNode::~CProjectNode() {
    for (CProjectNode* child : m_children) {
        child->m_parent = nullptr;
        child->Release();
    }
    for (IString* held : {m_names[0], m_names[1], m_source, m_sourceFolder})
        if (held)
            held->Release();
}

int32_t CProjectNode::AddRef() {
    return ++m_refCount;
}

// The count starts at 1 for the creator, and the node deletes itself when the count reaches zero.
int32_t CProjectNode::Release() {
    if (--m_refCount > 0)
        return m_refCount;
    delete this;
    return 0;
}

// The IFilesystemObjectCreator id gives the source face. Id 0 and IProjectNode give the node
// itself, IProjectDirectory only for a directory, and the copy mark only for kind 2. Each success
// adds one reference to the shared count.
bool CProjectNode::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    *out = nullptr;
    if (id == IFilesystemObjectCreator::kId)
        *out = static_cast<IFilesystemObjectCreator*>(&m_sourceFace);
    else if (id == 0 || id == IProjectNode::kId || (id == IProjectDirectory::kId && isDirectory()) ||
             (id == kCopyMarkId && m_kind == 2))
        *out = static_cast<IProjectDirectory*>(this);
    if (!*out)
        return false;
    AddRef();
    return true;
}

IInterface* CProjectNode::CSourceFace::getSource() {
    if (!m_node.m_source)
        return nullptr;
    return new (std::nothrow) CReadStreamLocator(m_node.m_source);
}

int32_t CProjectNode::getKind() {
    return m_kind;
}

// Only 0 and 1 are valid; any other index gives null.
IString* CProjectNode::getName(int32_t which) {
    if (which != 0 && which != 1)
        return nullptr;
    return withReference(m_names[which]);
}

// which -1 sets both names, 0 sets only name 0 and 1 sets only name 1. Only a change of name 0 is
// checked against siblings, and not when the text is unchanged, so renaming a node to its own name
// succeeds. The node is unindexed before the change and reindexed after it, so the parent's
// multimap keeps no stale keys.
bool CProjectNode::setName(int32_t which, IString* name) {
    if ((which < -1 || which > 1) || !isValidName(name))
        return false;
    if (m_parent && (which != 1) && !sameText(name, m_names[0]) && m_parent->nameTaken(name))
        return false;
    if (m_parent)
        m_parent->unindexChild(this);
    if (which != 1)
        replaceString(m_names[0], name);
    if (which != 0)
        replaceString(m_names[1], name);
    if (m_parent)
        m_parent->indexChild(this);
    notifyValueChanged(0);
    return true;
}

IString* CProjectNode::getSource() {
    return withReference(m_source);
}

bool CProjectNode::setSource(IString* source) {
    replaceString(m_source, source);
    notifyValueChanged(1);
    return true;
}

int64_t CProjectNode::getDataSize() {
    return m_dataSize;
}

bool CProjectNode::setDataSize(int64_t size) {
    if (size < 0)
        return false;
    m_dataSize = size;
    notifyValueChanged(2);
    return true;
}

// Any kind other than 0 or 2 reads slot 1, so kind 5 returns time 1. setTime refuses such kinds
// instead.
EngineTime* CProjectNode::getTime(EngineTime* out, int32_t kind) {
    if (!out)
        return nullptr;
    *out = m_times[(kind == 0 || kind == 2) ? kind : 1];
    return out;
}

bool CProjectNode::setTime(int32_t kind, const EngineTime* time) {
    if (kind < 0 || kind > 2 || !time)
        return false;
    m_times[kind] = *time;
    notifyValueChanged(3);
    return true;
}

uint8_t CProjectNode::getFlag() {
    return m_flag;
}

void CProjectNode::setFlag(uint8_t flag) {
    m_flag = flag;
    notifyValueChanged(4);
}

IProjectDirectory* CProjectNode::getParent() {
    return withReference<IProjectDirectory>(m_parent);
}

IEnum* CProjectNode::enumerate(int32_t mode) {
    std::vector<IInterface*> taken;
    for (CProjectNode* child : m_children)
        if (modeTakes(mode, child->m_kind))
            taken.push_back(static_cast<IProjectDirectory*>(child));
    return new (std::nothrow) CInterfaceEnum(taken);
}

int32_t CProjectNode::getChildCount() {
    return static_cast<int32_t>(m_children.size());
}

// Only a directory can hold children. A name that is already a sibling's name 0 is refused.
IProjectDirectory* CProjectNode::createDirectory(IString* name, IString* source) {
    if (!isDirectory() || nameTaken(name))
        return nullptr;
    CProjectNode* child = create(0, name, source, 0, m_listeners);
    return child ? static_cast<IProjectDirectory*>(static_cast<CProjectNode*>(adopt(child))) : nullptr;
}

IProjectNode* CProjectNode::createFile(IString* name, IString* source, int64_t size) {
    if (!isDirectory() || nameTaken(name))
        return nullptr;
    CProjectNode* child = create(1, name, source, size, m_listeners);
    return child ? adopt(child) : nullptr;
}

// The tree takes its own reference of the child, so the creation reference from create passes to
// the caller, who must release it once.
IProjectNode* CProjectNode::adopt(CProjectNode* child) {
    child->m_parent = this;
    m_children.push_back(withReference(child));
    indexChild(child);
    if (m_listeners)
        m_listeners->forEach([&](IDataComponentListener* listener) { listener->onNodeAdded(this, child); });
    return static_cast<IProjectDirectory*>(child);
}

// dynamic_cast rejects nodes of other implementations, and the parent check rejects nodes held by
// other directories.
CProjectNode* CProjectNode::childOf(IProjectNode* node) {
    auto* candidate = dynamic_cast<CProjectNode*>(node);
    if (!candidate || candidate->m_parent != this)
        return nullptr;
    return candidate;
}

bool CProjectNode::isInside(const CProjectNode* directory) const {
    for (const CProjectNode* node = this; node; node = node->m_parent)
        if (node == directory)
            return true;
    return false;
}

bool CProjectNode::nameTaken(IString* name) {
    if (!name)
        return false;
    // The multimap holds both names, so the lookup may find a child whose name 1 matches. Only a
    // match on name 0 counts as taken.
    const auto [first, last] = m_childrenByName.equal_range(name->getText());
    return std::any_of(first, last, [&](const auto& entry) { return sameText(entry.second->m_names[0], name); });
}

// Name 0 is always indexed, through the pointer match. Name 1 is indexed only when its text
// differs from name 0, so a child with equal names gets one entry, not two.
void CProjectNode::indexChild(CProjectNode* child) {
    for (IString* name : child->m_names)
        if (name && (name == child->m_names[0] || !sameText(name, child->m_names[0])))
            m_childrenByName.emplace(name->getText(), child);
}

// Every entry for this child is erased under each of its names. Other children under the same key
// stay.
void CProjectNode::unindexChild(CProjectNode* child) {
    for (IString* name : child->m_names) {
        if (!name)
            continue;
        auto [entry, last] = m_childrenByName.equal_range(name->getText());
        while (entry != last)
            entry = entry->second == child ? m_childrenByName.erase(entry) : std::next(entry);
    }
}

// The position is taken before erasing, so the listeners learn where the child was. The tree's
// reference is released last, after the listeners have been told.
bool CProjectNode::removeChild(IProjectNode* node) {
    CProjectNode* child = childOf(node);
    if (!child)
        return false;
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    const auto position = static_cast<int32_t>(found - m_children.begin());
    m_children.erase(found);
    unindexChild(child);
    child->m_parent = nullptr;
    if (m_listeners)
        m_listeners->forEach(
            [&](IDataComponentListener* listener) { listener->onNodeRemoved(this, position, child); });
    child->Release();
    return true;
}

// Refused when existing is not a child, or when the replacement is not a node of this engine or
// already has a parent. Also refused when the replacement is this directory or one above it, which
// would form a cycle, or when its name 0 belongs to another sibling. The replacement takes the old
// child's slot and a reference of its own, and its subtree takes this tree's listeners. The old
// child is released after the listeners hear of the swap.
bool CProjectNode::replaceChild(IProjectNode* existing, IProjectNode* replacement) {
    CProjectNode* child = childOf(existing);
    // Only nodes of this engine can join its tree.
    auto* incoming = dynamic_cast<CProjectNode*>(replacement);
    if (!child || !incoming || incoming->m_parent || isInside(incoming) ||
        (nameTaken(incoming->m_names[0]) &&
         !sameText(incoming->m_names[0], child->m_names[0])))
        return false;
    incoming->AddRef();
    *std::find(m_children.begin(), m_children.end(), child) = incoming;
    unindexChild(child);
    indexChild(incoming);
    incoming->m_parent = this;
    incoming->attachListeners(m_listeners);
    child->m_parent = nullptr;
    if (m_listeners)
        m_listeners->forEach(
            [&](IDataComponentListener* listener) { listener->onNodeReplaced(this, child, incoming); });
    child->Release();
    return true;
}

// Say one child has names "A"/"B" and another "B"/"C". Finding "B" returns the second one, whose
// name 0 matches, whichever order the multimap yields them in.
IProjectNode* CProjectNode::findChild(IString* name) {
    if (!name)
        return nullptr;
    const auto [first, last] = m_childrenByName.equal_range(name->getText());
    CProjectNode* found = nullptr;
    for (auto entry = first; entry != last; ++entry) {
        CProjectNode* child = entry->second;
        // A child whose disc name matches goes before one whose user name does.
        if (sameText(child->m_names[0], name) || (!found && sameText(child->m_names[1], name)))
            found = child;
    }
    return found ? withReference<IProjectNode>(static_cast<IProjectDirectory*>(found)) : nullptr;
}

IString* CProjectNode::getSourceFolder() {
    return withReference(m_sourceFolder);
}

// Only a directory keeps a source folder; a file gives false.
bool CProjectNode::setSourceFolder(IString* folder) {
    if (!isDirectory())
        return false;
    replaceString(m_sourceFolder, folder);
    return true;
}

// Walks the whole subtree, so every node in it reports to the same list. Children created under
// them later take this list too.
void CProjectNode::attachListeners(std::shared_ptr<ProjectListeners> listeners) {
    m_listeners = listeners;
    for (CProjectNode* child : m_children)
        child->attachListeners(listeners);
}

// A node without a list notifies nobody.
void CProjectNode::notifyValueChanged(int32_t what) {
    if (m_listeners)
        m_listeners->forEach([&](IDataComponentListener* listener) { listener->onValueChanged(this, what); });
}

}  // namespace vlmx::engine
