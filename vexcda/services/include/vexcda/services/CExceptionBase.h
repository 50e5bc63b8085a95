#pragma once
// The base of the application's own error classes (audio conversion, movie
// discs, movie editor, skins): a standard exception with a message, the XML
// form of the error as details, and localised texts by key, the empty key
// holding the default text.

#include <exception>
#include <map>
#include <string>

class TiXmlNode;

class CExceptionBase : public std::exception {
public:
    CExceptionBase() = default;
    CExceptionBase(const CExceptionBase& other) = default;
    CExceptionBase& operator=(const CExceptionBase& other) = default;
    ~CExceptionBase() override;

    const char* what() const noexcept override { return m_message.c_str(); }
    virtual std::string GetDetails() const { return m_details; }
    // The text of the key when it is not empty, else the default text; a key
    // or default looked up is kept (empty) from then on.
    virtual std::u16string GetText(const char* key);

    // The node printed with one tab per level and "\n" as line break.
    void SetDetailsFromXml(const TiXmlNode& node);
    void SetMessage(const std::string& message) { m_message = message; }
    void SetText(const std::string& key, const std::u16string& text) { m_texts[key] = text; }
    bool HasText(const std::string& key) const { return m_texts.count(key) != 0; }

private:
    std::string m_details;
    std::string m_message;
    std::map<std::string, std::u16string> m_texts;
};
