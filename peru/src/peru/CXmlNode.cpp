/*
 * Holds one node of an XML tree: its type, a single field for its name or text, its position in
 * the parsed source, and arrays of child nodes and CXmlProperty attributes. A node built from a
 * TinyXML node copies the whole subtree below it at once. Each node records in m_dependents every
 * node created with it as parent. On destruction it clears their m_parent, so they are left
 * without a parent rather than pointing at a destroyed node. Property lookups compare names
 * exactly, while child lookups by name ignore case.
 */
#include "peru/CXmlNode.h"

#include <iterator>

#include <tinyxml.h>

#include "peru/CXmlProperty.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

// Text nodes split into CDATA or plain text by their CDATA flag, and kinds not listed become
// TYPE_UNKNOWN.
int32_t typeOf(const TiXmlNode& source) {
    switch (source.Type()) {
    case TiXmlNode::TINYXML_DOCUMENT: return CXmlNode::TYPE_DOCUMENT;
    case TiXmlNode::TINYXML_ELEMENT: return CXmlNode::TYPE_ELEMENT;
    case TiXmlNode::TINYXML_COMMENT: return CXmlNode::TYPE_COMMENT;
    case TiXmlNode::TINYXML_TEXT:
        return source.ToText()->CDATA() ? CXmlNode::TYPE_CDATA : CXmlNode::TYPE_TEXT;
    case TiXmlNode::TINYXML_DECLARATION: return CXmlNode::TYPE_DECLARATION;
    default: return CXmlNode::TYPE_UNKNOWN;
    }
}

// Only comment, text and CDATA nodes carry text; for elements, m_text holds the name instead.
bool hasText(int32_t type) {
    return type == CXmlNode::TYPE_COMMENT || type == CXmlNode::TYPE_TEXT ||
           type == CXmlNode::TYPE_CDATA;
}

// Yields null when the entry is not a CXmlNode.
CXmlNode* nodeAt(const CArray& array, int position) {
    return dynamic_cast<CXmlNode*>(array.get(position));
}

} // namespace

// The node registers itself among the parent's dependents but is not added to the parent's
// children; addChild does that.
CXmlNode::CXmlNode(CXmlNode* parent, int32_t type, const String& text)
    : m_parent(parent), m_type(type), m_text(text),
      m_children(CArray::create(__FILE__, __LINE__)),
      m_properties(CArray::create(__FILE__, __LINE__)) {
    attachToParent();
}

CXmlNode::CXmlNode(CXmlNode* parent, const TiXmlNode& source)
    : m_parent(parent), m_type(typeOf(source)), m_text(wcharStringFromUTF8(source.Value())),
      // The parser's rows and columns already count from 1.
      m_column(source.Column()), m_line(source.Row()),
      m_children(CArray::create(__FILE__, __LINE__)),
      m_properties(CArray::create(__FILE__, __LINE__)) {
    // Attaching comes before readFrom so that a failure while reading can be undone by
    // detachFromParent before the exception leaves.
    attachToParent();
    try {
        readFrom(source);
    } catch (...) {
        detachFromParent();
        throw;
    }
}

void CXmlNode::readFrom(const TiXmlNode& source) {
    // The flags make a second call skip the parts already read, so children and properties are not
    // added twice.
    if (!m_childrenRead) {
        for (const TiXmlNode* child = source.FirstChild(); child; child = child->NextSibling()) {
            // Each child is built recursively from the source, so a deep source tree means deep
            // recursion here; CXmlDocument::load checks the nesting depth before parsing.
            P<CXmlNode> node = createObject<CXmlNode>(__FILE__, __LINE__, this, *child);
            m_children->add(node.get());
        }
        m_childrenRead = true;
    }
    if (!m_propertiesRead) {
        const TiXmlElement* element = source.ToElement();
        // Attributes are read only for elements whose property list is still empty.
        if (element && m_properties->getSize() == 0) {
            for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
                 attribute = attribute->Next()) {
                P<CXmlProperty> property =
                    createObject<CXmlProperty>(__FILE__, __LINE__, *attribute);
                m_properties->add(property.get());
            }
        }
        // Set for non-elements too, so they are not checked again.
        m_propertiesRead = true;
    }
}

CXmlNode::~CXmlNode() {
    // Nodes that named this one as their parent lose that link before this node goes away.
    for (CXmlNode* dependent : m_dependents) dependent->m_parent = nullptr;
    detachFromParent();
}

void CXmlNode::detachFromParent() {
    if (!m_parent) return;
    std::vector<CXmlNode*>& siblings = m_parent->m_dependents;
    // The search starts from the end, where the most recently attached node sits, and removes only
    // the first match.
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
        if (*it == this) {
            // std::next(it).base() turns the reverse iterator into the forward iterator of the
            // same element.
            siblings.erase(std::next(it).base());
            break;
        }
    }
    m_parent = nullptr;
}

void CXmlNode::attachToParent() {
    if (m_parent) m_parent->m_dependents.push_back(this);
}

// Wraps the raw parent, which is null for a root, a detached node or a node whose parent was
// destroyed.
P<CXmlNode> CXmlNode::getParent() const { return P<CXmlNode>(m_parent); }

String CXmlNode::getName() const { return m_text; }

// Elements and other types return empty text even though m_text holds their name.
String CXmlNode::getText() const { return hasText(m_type) ? m_text : String(); }

void CXmlNode::setText(const String& text) {
    // Calls on other types change nothing, so an element's name cannot be altered this way.
    if (hasText(m_type)) m_text = text;
}

String CXmlNode::getContent() const {
    // Content is the text of the first child; when the first child is an element, the content is
    // empty.
    if (m_children->getSize() == 0) return String();
    CXmlNode* first = nodeAt(*m_children, 0);
    return first ? first->getText() : String();
}

P<CXmlNode> CXmlNode::setContent(const String& text) {
    // With no children, a text child is created. Otherwise the first child's text is set, which
    // does nothing when that child is an element.
    if (m_children->getSize() == 0) {
        P<CXmlNode> child = createObject<CXmlNode>(__FILE__, __LINE__, this,
                                                   int32_t(TYPE_TEXT), String());
        addChild(child);
        child->setText(text);
    } else if (CXmlNode* first = nodeAt(*m_children, 0)) {
        first->setText(text);
    }
    // Returns this node, so calls can be chained.
    return P<CXmlNode>(this);
}

int32_t CXmlNode::getColumn() const { return m_column; }

int32_t CXmlNode::getLine() const { return m_line; }

P<CXmlNode> CXmlNode::getChild(const String& name) const {
    P<IEnum> matches = getChildren(name);
    // Returns the first child whose name matches without regard to case, or an empty pointer when
    // none does.
    if (!matches->hasMoreElements()) return P<CXmlNode>();
    P<IBase> first = matches->next();
    return P<CXmlNode>(dynamic_cast<CXmlNode*>(first.get()));
}

P<IEnum> CXmlNode::getChildren(const String& name) const {
    // The matches are gathered into a new array, so children added later do not appear in the
    // returned enum.
    P<CArray> matches = CArray::create(__FILE__, __LINE__);
    const int count = m_children->getSize();
    for (int i = 0; i < count; ++i) {
        CXmlNode* child = nodeAt(*m_children, i);
        // A null name matches every child, empty entries included; a non-null name is compared
        // ignoring case, so "Item" matches "ITEM".
        if (name->isNull() || (child && child->m_text->equalsIgnoreCase(name, 0, -1)))
            matches->add(child);
    }
    return matches->createEnum();
}

P<CXmlNode> CXmlNode::getFirstChild() const {
    if (m_children->getSize() == 0) return P<CXmlNode>();
    return P<CXmlNode>(nodeAt(*m_children, 0));
}

P<CXmlNode> CXmlNode::createChild(int32_t type, const String& text) {
    // The constructor registers the new node as a dependent, and addChild places it among the
    // children.
    return addChild(createObject<CXmlNode>(__FILE__, __LINE__, this, type, text));
}

P<CXmlNode> CXmlNode::addChild(P<CXmlNode> child) {
    // The child's parent is not changed, so a node built with another parent keeps that parent.
    m_children->add(child.get());
    return child;
}

P<IEnum> CXmlNode::getProperties() const { return m_properties->createEnum(); }

// Names are compared exactly here, unlike in child lookup. With create set, a missing property is
// added with an empty value and returned.
CXmlProperty* CXmlNode::findProperty(const String& name, bool create) const {
    const int count = m_properties->getSize();
    for (int i = 0; i < count; ++i) {
        auto* property = dynamic_cast<CXmlProperty*>(m_properties->get(i));
        if (property && property->getName() == name) return property;
    }
    if (!create) return nullptr;
    P<CXmlProperty> property = createObject<CXmlProperty>(__FILE__, __LINE__, name, String());
    m_properties->add(property.get());
    return property.get();
}

String CXmlNode::getPropertyString(const String& name, const String& defaultValue) const {
    CXmlProperty* property = findProperty(name, false);
    return property ? property->getValue() : defaultValue;
}

int32_t CXmlNode::getPropertyInt(const String& name, int32_t defaultValue) const {
    CXmlProperty* property = findProperty(name, false);
    // The default is used when the property is missing and is also passed to the property's own
    // conversion.
    return property ? property->getInt(defaultValue) : defaultValue;
}

int64_t CXmlNode::getPropertyInt64(const String& name, int64_t defaultValue) const {
    CXmlProperty* property = findProperty(name, false);
    return property ? property->getInt64(defaultValue) : defaultValue;
}

double CXmlNode::getPropertyDouble(const String& name, double defaultValue) const {
    CXmlProperty* property = findProperty(name, false);
    return property ? property->getDouble(defaultValue) : defaultValue;
}

bool CXmlNode::getPropertyBool(const String& name, bool defaultValue) const {
    CXmlProperty* property = findProperty(name, false);
    return property ? property->getBool(defaultValue) : defaultValue;
}

P<CXmlNode> CXmlNode::setPropertyString(const String& name, const String& value) {
    findProperty(name, true)->setString(value);
    return P<CXmlNode>(this);
}

P<CXmlNode> CXmlNode::setPropertyInt(const String& name, int32_t value) {
    findProperty(name, true)->setInt(value);
    return P<CXmlNode>(this);
}

P<CXmlNode> CXmlNode::setPropertyDouble(const String& name, double value) {
    findProperty(name, true)->setDouble(value);
    return P<CXmlNode>(this);
}

P<CXmlNode> CXmlNode::setPropertyBool(const String& name, bool value) {
    findProperty(name, true)->setBool(value);
    return P<CXmlNode>(this);
}

void CXmlNode::removeProperty(const String& name) {
    // Removing a name that is not present does nothing.
    if (CXmlProperty* property = findProperty(name, false)) m_properties->remove(property);
}

P<CXmlNode> CXmlNode::clone() const {
    // The copy gets the same parent pointer, so it registers among that parent's dependents
    // without being one of its children.
    P<CXmlNode> copy = createObject<CXmlNode>(__FILE__, __LINE__, m_parent, m_type, m_text);
    const int count = m_children->getSize();
    for (int i = 0; i < count; ++i) {
        CXmlNode* child = nodeAt(*m_children, i);
        // Children are cloned deeply, and an empty child entry stays empty in the copy.
        copy->m_children->add(child ? child->clone().get() : nullptr);
    }
    return copy;
}

} // namespace peru
