#pragma once
// The few shapes of WQL text the local WMI provider understands:
//   SELECT <properties or *> FROM <class> [WHERE <property> = '<text>']
//   ASSOCIATORS OF {<class>.<property>='<text>'} WHERE ResultClass = <class>
// Keywords ignore case; texts are quoted with ' or " and may escape with \.

#include <optional>
#include <string>
#include <vector>

namespace peru::win32 {

struct WqlQuery {
    enum Kind { SELECT, ASSOCIATORS };
    Kind kind = SELECT;
    // SELECT: the properties (empty for *), the class and the optional
    // condition. ASSOCIATORS: the source object's class, key property and
    // key text, and the class of the wanted associators.
    std::vector<std::string> properties;
    std::string className;
    bool hasCondition = false;
    std::string conditionProperty;
    std::string conditionText;
    std::string resultClass;
};

// nullopt for text of any other shape.
std::optional<WqlQuery> parseWqlQuery(const std::string &text);
// The text as a single-quoted WQL literal, with ' and \ escaped.
std::string quoteWqlText(const std::string &text);

} // namespace peru::win32
