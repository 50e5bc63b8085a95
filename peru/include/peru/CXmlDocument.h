#pragma once
// An XML document: one root element with everything below it, plus the
// encoding and version of the declaration. The parser is used only while
// text is read into the tree or the tree is written back as text.
//
//   P<CXmlDocument> doc = createObject<CXmlDocument>(__FILE__, __LINE__, "utf-8", "1.0");
//   doc->load(stream);
//   int width = doc->getRootElement()->getPropertyInt("width", 0);

#include "peru/CXmlNode.h"
#include "peru/IInStream.h"
#include "peru/IOutStream.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CXmlDocument : public CXmlNode {
public:
    // Elements may nest this deep in a document that is read; deeper text is
    // refused with a CParseError before the parser sees it.
    static constexpr int MAX_DEPTH = 256;

    CXmlDocument(const String& encoding, const String& version);
    ~CXmlDocument() override;

    // Replaces the root with the one read from the stream. Malformed text
    // throws CParseError and keeps root, encoding and version unchanged.
    virtual void load(P<IInStream> stream);
    virtual void loadFromURI(IURI* uri);
    // Writes the declaration and the tree. A node that cannot be written
    // (document, unknown, declaration) throws CError before any byte is
    // written. Without a root only the declaration is written.
    virtual void save(P<IOutStream> stream);
    virtual void saveToURI(IURI* uri);
    virtual String getEncoding() const;
    virtual String getVersion() const;
    virtual P<CXmlNode> getRootElement() const;
    virtual void setRootElement(P<CXmlNode> root);

private:
    P<CXmlNode> m_root;
    String m_indentation;
    String m_encoding;
    String m_version;
};

} // namespace peru
