/*
 * Reads and writes XML documents through TinyXML. load decodes the stream, makes the text
 * well-formed UTF-8, rejects nesting that is too deep and parses the text. Only then does it
 * replace the root, encoding and version together. Parse errors are rethrown with a file and line,
 * and any other failure leaves the document as it was. save rebuilds a TinyXML tree from the
 * CXmlNode tree with checked names, prints it with the set indentation and writes it with a
 * byte-order mark chosen from the encoding.
 */
#include "peru/CXmlDocument.h"

#include <memory>
#include <string>

#include <tinyxml.h>

#include "CXmlPrinter.h"
#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CParseError.h"
#include "peru/CTextFileReader.h"
#include "peru/CTextFileWriter.h"
#include "peru/IEnum.h"
#include "peru/IStreamManager.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"
#include "peru/stringConv.h"
#include "peru/textFileTypes.h"
#include "xmlNames.h"
#include "xmlNestingCheck.h"
#include "peru/CXmlProperty.h"

namespace peru {

namespace {

// Copies the bytes of the UTF-8 form into a std::string of the reported byte length.
std::string utf8Bytes(const String& text) {
    const String utf8 = toUTF8String(text);
    return std::string(static_cast<const char*>(utf8.getData()),
                       static_cast<size_t>(utf8->getByteLength()));
}

// 1-based line of a byte offset, counting "\r\n", "\n" and "\r" as line ends.
int lineOfOffset(const std::string& text, size_t offset) {
    int line = 1;
    // For "a\r\nb\rc" and offset 6 this returns 3: the \r before \n is not counted, while the \n
    // and the lone \r are. Offsets past the end stop at the text size.
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
        } else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
            ++line;
        }
    }
    return line;
}

// Builds the message from a template whose placeholders are then replaced, naming the file only
// when a URI is known.
CParseError makeParseError(IURI* uri, int line, const char* description) {
    String message = uri ? String("XML Parse Error in file '%FILE%', line %LINE%.")
                               .replace(String("%FILE%"), uri->toString())
                         : String("XML Parse Error, line %LINE%.");
    // A row of 0 or less prints as ?; for example, row 0 gives "line ?.".
    message = message.replace(String("%LINE%"), line > 0 ? intToString(line) : String("?"));
    message += "\n\n";
    // The parser's own description follows after a blank line.
    message += wcharStringFromUTF8(description);
    return CParseError(message);
}

// A name the parser would refuse, or one the printer cannot write, leaves
// the call before anything is written.
std::string checkedName(const char* kind, const String& name) {
    // The name is made well-formed UTF-8 first and then tested as an XML name on those bytes, so
    // the test sees exactly the bytes that will be written.
    std::string bytes = xml::wellFormedUtf8(name);
    if (!xml::isXmlName(bytes))
        throw CInvalidArgError(String("CXmlDocument::save"), String(kind) + " '" + name + "'");
    return bytes;
}

void appendToTiXml(const CXmlNode& node, TiXmlNode& parent) {
    // created owns the new node only until LinkEndChild takes it over through release.
    std::unique_ptr<TiXmlNode> created;
    switch (node.getType()) {
    case CXmlNode::TYPE_ELEMENT:
        created = std::make_unique<TiXmlElement>(checkedName("element name", node.getName()));
        break;
    case CXmlNode::TYPE_TEXT:
        created = std::make_unique<TiXmlText>(xml::wellFormedUtf8(node.getText()));
        break;
    case CXmlNode::TYPE_COMMENT:
        created = std::make_unique<TiXmlComment>(xml::wellFormedUtf8(node.getText()).c_str());
        break;
    case CXmlNode::TYPE_CDATA: {
        auto text = std::make_unique<TiXmlText>(xml::wellFormedUtf8(node.getText()));
        // CDATA is a TinyXML text node with its CDATA flag set, the same flag typeOf in CXmlNode
        // reads when loading.
        text->SetCDATA(true);
        created = std::move(text);
        break;
    }
    // Any other type, such as a document or declaration node, stops the save here.
    default: throw CError(String("unknown CxmlNode Type"));
    }
    TiXmlNode* linked = parent.LinkEndChild(created.release());
    // Only elements carry attributes; text, comment and CDATA nodes go straight to the child loop.
    if (TiXmlElement* element = linked->ToElement()) {
        P<IEnum> properties = node.getProperties();
        while (properties->hasMoreElements()) {
            P<IBase> entry = properties->next();
            auto* property = dynamic_cast<CXmlProperty*>(entry.get());
            // Entries that are not CXmlProperty are skipped.
            if (!property) continue;
            const std::string name = checkedName("attribute name", property->getName());
            // Names that differ only in bytes the UTF-8 form cannot carry
            // would become one attribute.
            if (element->Attribute(name.c_str()))
                throw CInvalidArgError(String("CXmlDocument::save"),
                                       String("attribute name '") + property->getName() + "'");
            // Values are made well-formed UTF-8 but need no name check.
            element->SetAttribute(name, xml::wellFormedUtf8(property->getValue()));
        }
    }
    // A null name makes getChildren return every child.
    P<IEnum> children = node.getChildren(null);
    while (children->hasMoreElements()) {
        P<IBase> entry = children->next();
        // The recursion follows the node tree, so its depth equals the depth of the tree being
        // saved.
        if (auto* child = dynamic_cast<CXmlNode*>(entry.get())) appendToTiXml(*child, *linked);
    }
}

} // namespace

// The document node has no parent and an empty name, and its indentation starts as one tab.
CXmlDocument::CXmlDocument(const String& encoding, const String& version)
    : CXmlNode(nullptr, TYPE_DOCUMENT, String()), m_indentation(String("\t")),
      m_encoding(encoding), m_version(version) {}

CXmlDocument::~CXmlDocument() = default;

void CXmlDocument::load(P<IInStream> stream) {
    try {
        P<CTextFileReader> reader =
            createObject<CTextFileReader>(__FILE__, __LINE__, stream, TEXT_ENCODING_UTF8);
        P<IURI> uri = stream->getURI();
        // The parser reads up to the first zero byte, and so does the check.
        // It takes the length of a UTF-8 sequence from its lead byte alone,
        // so a lead byte at the end of malformed text would carry it past the
        // zero byte: only well-formed text reaches it.
        const std::string text = xml::wellFormedUtf8(reader->getText());
        // White space in text is kept as written. This is a global TinyXML setting, so it holds
        // for every later parse.
        TiXmlBase::SetCondenseWhiteSpace(false);
        size_t tooDeepAt = 0;
        // The depth check runs before Parse, and tooDeepAt gives the byte offset that is turned
        // into a line for the message.
        if (!checkXmlNesting(text.c_str(), MAX_DEPTH, &tooDeepAt))
            throw makeParseError(uri.get(), lineOfOffset(text, tooDeepAt),
                                 "Elements are nested too deeply.");

        // The URI becomes the TinyXML document's name; a stream without a URI gives an empty name.
        TiXmlDocument document(uri ? utf8Bytes(uri->toASCIIString()).c_str() : "");
        // UTF-8 is stated outright because the text was made well-formed UTF-8 above.
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        if (document.Error())
            throw makeParseError(uri.get(), document.ErrorRow(), document.ErrorDesc());

        // Encoding and version are kept in locals so that no member changes before the root is
        // built.
        String encoding = m_encoding;
        String version = m_version;
        // A declaration counts only when it is the very first node; one that follows a comment is
        // ignored.
        if (const TiXmlNode* first = document.FirstChild()) {
            if (const TiXmlDeclaration* declaration = first->ToDeclaration()) {
                encoding = wcharStringFromUTF8(declaration->Encoding());
                version = wcharStringFromUTF8(declaration->Version());
            }
        }
        // Text without any element still gives a root: an element without
        // name, children or properties.
        const TiXmlElement* rootElement = document.RootElement();
        // Building the root also builds all of its descendants from the parsed tree.
        P<CXmlNode> root =
            rootElement
                ? createObject<CXmlNode>(__FILE__, __LINE__, nullptr, *rootElement)
                : createObject<CXmlNode>(__FILE__, __LINE__, nullptr, int32_t(TYPE_ELEMENT),
                                         String());
        // All three members change only here, after every step that can throw.
        m_root = root;
        m_encoding = encoding;
        m_version = version;
    } catch (const CParseError&) {
        // Parse errors reach the caller; every other exception is swallowed below.
        throw;
    } catch (...) {
        // Other failures keep the document as it was.
    }
}

void CXmlDocument::loadFromURI(IURI* uri) {
    load(openStream(uri, 1));
}

void CXmlDocument::save(P<IOutStream> stream) {
    std::string text;
    {
        // The TinyXML tree lives only in this block, so it is freed as soon as the text is
        // printed.
        TiXmlDocument document;
        TiXmlBase::SetCondenseWhiteSpace(false);
        document.LinkEndChild(new TiXmlDeclaration(xml::wellFormedUtf8(m_version).c_str(),
                                                   xml::wellFormedUtf8(m_encoding).c_str(), ""));
        // Without a root, only the declaration is written.
        if (m_root) appendToTiXml(*m_root, document);
        // Each level is indented by m_indentation, and lines end with \n.
        CXmlPrinter printer(utf8Bytes(m_indentation), "\n");
        document.Accept(&printer);
        text = printer.getText();
    }
    P<CTextFileWriter> writer = createObject<CTextFileWriter>(__FILE__, __LINE__, stream, true);
    // The comparison ignores case, so utf-8 and UTF-8 both choose the UTF-8 mark; any other
    // encoding name leaves setType uncalled.
    const String encoding = m_encoding->toUpperCase();
    if (encoding == String("UTF-16"))
        writer->setType(BOM_UTF16LE);
    else if (encoding == String("UTF-8"))
        writer->setType(BOM_UTF8);
    writer->write(wcharStringFromUTF8(text.data(), static_cast<int>(text.size())));
}

void CXmlDocument::saveToURI(IURI* uri) {
    P<IOutStream> stream = getStreamManager()->createOutStream(uri, 0, 2, false);
    save(stream);
}

String CXmlDocument::getEncoding() const { return m_encoding; }

String CXmlDocument::getVersion() const { return m_version; }

P<CXmlNode> CXmlDocument::getRootElement() const { return m_root; }

// Stores the given node itself, so the caller and the document share it.
void CXmlDocument::setRootElement(P<CXmlNode> root) { m_root = root; }

} // namespace peru
