#pragma once
// Attributes and child elements of wxXmlNode trees. Booleans are written
// "true" or "false" and read true only for "true" in any letter case; an
// attribute written with an empty value is removed instead. Names compare
// with letter case.

#include <vector>

#include <wx/string.h>

class wxXmlNode;

namespace wxutil {

// Links the child after the parent's last child.
void appendChild(wxXmlNode* parent, wxXmlNode* child);
wxXmlNode* findChildElement(const wxXmlNode* node, const wxString& name);
// Every element child of the name, or every element child for an empty name.
void findChildElements(const wxXmlNode* node, const wxString& name, std::vector<wxXmlNode*>& out);

wxString getAttribute(const wxXmlNode* node, const wxString& name, const wxString& defaultValue);
bool getBoolAttribute(const wxXmlNode* node, const wxString& name, bool defaultValue);
// The leading digits, as atoi reads them (0 without any).
int getIntAttribute(const wxXmlNode* node, const wxString& name, int defaultValue);
// Raises the framework's parse error for a value that is not a number.
double getDoubleAttribute(const wxXmlNode* node, const wxString& name, double defaultValue);

void setAttribute(wxXmlNode* node, const wxString& name, const wxString& value);
void setBoolAttribute(wxXmlNode* node, const wxString& name, bool value);
void setIntAttribute(wxXmlNode* node, const wxString& name, int value);

} // namespace wxutil
