#pragma once
// A node of the framework's XML tree. Each node owns its children and its
// properties (attributes) and points, without a reference, to the parent it
// was made for. Trees are built node by node or read by CXmlDocument.
// When that parent is destroyed first, the pointer becomes null rather than
// dangling (nodes kept alone, clones, nodes added elsewhere).

#include <cstdint>
#include <vector>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IEnum.h"
#include "peru/P.h"
#include "peru/String.h"

class TiXmlNode;

namespace peru {

class CXmlProperty;

class CXmlNode : public CObject {
public:
    enum NodeType : int32_t {
        TYPE_DOCUMENT = 0,
        TYPE_ELEMENT = 1,
        TYPE_COMMENT = 2,
        TYPE_UNKNOWN = 3,
        TYPE_TEXT = 4,
        TYPE_CDATA = 5,
        TYPE_DECLARATION = 6,
    };

    // A node made in memory: no position, no children, no properties.
    CXmlNode(CXmlNode* parent, int32_t type, const String& text);
    // A node and everything below it read from the parser's tree. The
    // caller bounds the depth of that tree before parsing.
    CXmlNode(CXmlNode* parent, const TiXmlNode& source);
    ~CXmlNode() override;

    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    virtual P<CXmlNode> getParent() const;
    // The text field whatever the type: the element name for elements.
    virtual String getName() const;
    // The text of comment, text and CDATA nodes; "" for the other types.
    virtual String getText() const;
    // Changes only comment, text and CDATA nodes.
    virtual void setText(const String& text);
    // The text of the first child; "" without children.
    virtual String getContent() const;
    virtual P<CXmlNode> setContent(const String& text);
    virtual int32_t getColumn() const;
    virtual int32_t getLine() const;
    // Children are matched by name ignoring case; a null name matches all.
    virtual P<CXmlNode> getChild(const String& name) const;
    virtual P<IEnum> getChildren(const String& name) const;
    virtual P<CXmlNode> getFirstChild() const;
    virtual P<CXmlNode> createChild(int32_t type, const String& text);
    // Appends the node as it is, without changing its parent pointer.
    virtual P<CXmlNode> addChild(P<CXmlNode> child);
    virtual P<IEnum> getProperties() const;
    // Property names are matched exactly; the getters give the default when
    // the property is missing or its text does not parse.
    virtual String getPropertyString(const String& name, const String& defaultValue) const;
    virtual int32_t getPropertyInt(const String& name, int32_t defaultValue) const;
    virtual int64_t getPropertyInt64(const String& name, int64_t defaultValue) const;
    virtual double getPropertyDouble(const String& name, double defaultValue) const;
    virtual bool getPropertyBool(const String& name, bool defaultValue) const;
    virtual P<CXmlNode> setPropertyString(const String& name, const String& value);
    virtual P<CXmlNode> setPropertyInt(const String& name, int32_t value);
    virtual P<CXmlNode> setPropertyDouble(const String& name, double value);
    virtual P<CXmlNode> setPropertyBool(const String& name, bool value);
    virtual void removeProperty(const String& name);
    // A deep copy of the node and its children, without properties and
    // without position; the parent pointer is the same.
    virtual P<CXmlNode> clone() const;

    int32_t getType() const { return m_type; }
    // The first property of that name; with create a new empty one is
    // appended when there is none, else null is returned.
    CXmlProperty* findProperty(const String& name, bool create) const;

private:
    void attachToParent();
    void detachFromParent();
    void readFrom(const TiXmlNode& source);

    CXmlNode* m_parent;
    // The nodes whose parent pointer names this node; cleared when it dies.
    std::vector<CXmlNode*> m_dependents;
    int32_t m_type;
    bool m_childrenRead = false;
    bool m_propertiesRead = false;
    String m_text;
    int32_t m_column = -1;
    int32_t m_line = -1;
    P<CArray> m_children;
    P<CArray> m_properties;
};

} // namespace peru
