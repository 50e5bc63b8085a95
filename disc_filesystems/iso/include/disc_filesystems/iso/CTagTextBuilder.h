#pragma once
#include <string>
#include <utility>
#include <vector>

// Builds the tag text that marks a disc's information record:
// "CRV-" followed by key, value and "-" for every pair in order.
class CTagTextBuilder {
public:
    // Replaces the value of an equal key, else appends the pair.
    void setValue(const std::string& key, const std::string& value);
    const std::string& getText() const { return m_text; }

private:
    std::string m_text;
    std::vector<std::pair<std::string, std::string>> m_pairs;
};
