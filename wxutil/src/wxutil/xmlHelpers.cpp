/*
 * Helpers over wxXmlNode for appending and finding child elements and for reading and writing
 * typed attributes stored as text. Booleans are written as "true" or "false", and setting an empty
 * value removes the attribute, so a later read gives the default.
 */
#include "wxutil/xmlHelpers.h"

#include <cstdlib>

#include <wx/xml/xml.h>

#include "peru/floatConversion.h"
#include "wxutil/stringConversion.h"

namespace wxutil {

namespace {

const wxString TRUE_TEXT = "true";
const wxString FALSE_TEXT = "false";

bool isElementNamed(const wxXmlNode* child, const wxString& name) {
    // An empty name matches every element; text and other node types never match.
    return child->GetType() == wxXML_ELEMENT_NODE && (name.empty() || child->GetName() == name);
}

} // namespace

void appendChild(wxXmlNode* parent, wxXmlNode* child) {
    wxXmlNode* last = parent->GetChildren();
    // With no children yet, AddChild makes child the first; otherwise child is linked after the
    // last sibling, which takes a walk over all children.
    if (!last) {
        parent->AddChild(child);
        return;
    }
    while (last->GetNext()) last = last->GetNext();
    last->SetNext(child);
}

wxXmlNode* findChildElement(const wxXmlNode* node, const wxString& name) {
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        // The name is compared exactly and the first match wins, so an empty name is no wildcard
        // here as it is in findChildElements.
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name) return child;
    }
    return nullptr;
}

void findChildElements(const wxXmlNode* node, const wxString& name, std::vector<wxXmlNode*>& out) {
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        // Matches are appended in document order without clearing out.
        if (isElementNamed(child, name)) out.push_back(child);
    }
}

wxString getAttribute(const wxXmlNode* node, const wxString& name, const wxString& defaultValue) {
    return node->GetAttribute(name, defaultValue);
}

bool getBoolAttribute(const wxXmlNode* node, const wxString& name, bool defaultValue) {
    // The comparison ignores case, so "TRUE" is true, while any other text such as "1" or "yes"
    // reads as false.
    return getAttribute(node, name, defaultValue ? TRUE_TEXT : FALSE_TEXT).IsSameAs(TRUE_TEXT, false);
}

int getIntAttribute(const wxXmlNode* node, const wxString& name, int defaultValue) {
    const wxString text = getAttribute(node, name, wxString::Format("%d", defaultValue));
    // atoi reads the leading digits: "12abc" gives 12 and non-numeric text gives 0.
    return std::atoi(text.utf8_str().data());
}

// A missing attribute gives the default itself, not the default printed
// with six digits and read back.
double getDoubleAttribute(const wxXmlNode* node, const wxString& name, double defaultValue) {
    wxString text;
    if (!node->GetAttribute(name, &text)) return defaultValue;
    // Unlike stringToDouble, a present but unparsable value lets parseDouble's exception reach the
    // caller.
    return peru::parseDouble(toPeruString(text));
}

void setAttribute(wxXmlNode* node, const wxString& name, const wxString& value) {
    // Deleting first keeps a single attribute of the name; an empty value leaves it deleted.
    node->DeleteAttribute(name);
    if (!value.empty()) node->AddAttribute(name, value);
}

void setBoolAttribute(wxXmlNode* node, const wxString& name, bool value) {
    setAttribute(node, name, value ? TRUE_TEXT : FALSE_TEXT);
}

void setIntAttribute(wxXmlNode* node, const wxString& name, int value) {
    setAttribute(node, name, wxString::Format("%d", value));
}

} // namespace wxutil
