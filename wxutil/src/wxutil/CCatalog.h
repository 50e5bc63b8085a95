#pragma once
// Builds the toolkit's message catalogs in memory. wxWidgets 3.2 cannot be
// given a catalog whose lookup is our own (wxMsgCatalog::GetString is not
// virtual), so the texts are handed over as the data of a compiled
// message catalog (an MO file).

#include <string>
#include <utility>
#include <vector>

class wxMsgCatalog;
class wxString;

namespace wxutil {

class CCatalog {
public:
    // Original and translation, both UTF-8.
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // The bytes of an MO file with the entries and a header naming UTF-8.
    static std::string createData(Entries entries);
    // A catalog of the domain with the entries; the caller owns it.
    static wxMsgCatalog* create(const Entries& entries, const wxString& domain);
};

} // namespace wxutil
