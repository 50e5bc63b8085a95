/*
 * Answers a small fixed set of WQL queries locally. execQuery checks that the language is WQL,
 * parses the text, maps the parsed query to a local class reader and wraps the objects in an
 * enumerator. An unknown language, unparsable text and an unsupported class or condition each
 * return their own WMI error.
 */
#include "peru/win32/CWmiProvider.h"

#include <strings.h>

#include "pathText.h"
#include "peru/createObject.h"
#include "peru/win32/CWmiObjectEnum.h"
#include "peru/win32/wmiResults.h"
#include "wmiLocalClasses.h"
#include "wqlQuery.h"

namespace peru::win32 {

namespace {

// Class and property names compare case-insensitively, so "win32_logicaldisk" matches
// "Win32_LogicalDisk".
bool same(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// nullopt for a class or condition the provider does not know.
std::optional<std::vector<P<IWmiObject>>> answer(const WqlQuery &query) {
    // Win32_VideoController is answered only without a WHERE clause; Win32_LogicalDisk accepts
    // either no condition or a DeviceID condition.
    if (query.kind == WqlQuery::SELECT) {
        if (same(query.className, "Win32_VideoController") && !query.hasCondition) return videoControllers();
        if (same(query.className, "Win32_LogicalDisk")) {
            if (!query.hasCondition) return logicalDisks(nullptr);
            if (same(query.conditionProperty, "DeviceID")) return logicalDisks(&query.conditionText);
        }
        return std::nullopt;
    }
    // Every other query kind is handled as an association lookup, and it needs a DeviceID
    // condition naming the source object.
    if (!same(query.conditionProperty, "DeviceID")) return std::nullopt;
    if (same(query.className, "Win32_LogicalDisk") && same(query.resultClass, "Win32_DiskPartition"))
        return partitionsOfLogicalDisk(query.conditionText);
    if (same(query.className, "Win32_DiskPartition") && same(query.resultClass, "Win32_DiskDrive"))
        return drivesOfPartition(query.conditionText);
    return std::nullopt;
}

} // namespace

HRESULT CWmiProvider::execQuery(const String &language, const String &query, int32_t, P<IWmiObjectEnum> &result) {
    if (!language->equalsIgnoreCase("WQL", 0, -1)) return WMI_E_INVALID_QUERY_TYPE;
    const std::optional<WqlQuery> parsed = parseWqlQuery(toUtf8(query));
    if (!parsed) return WMI_E_INVALID_QUERY;
    std::optional<std::vector<P<IWmiObject>>> objects = answer(*parsed);
    if (!objects) return WMI_E_INVALID_CLASS;
    result = createObject<CWmiObjectEnum>(__FILE__, __LINE__, std::move(*objects));
    return WMI_S_OK;
}

} // namespace peru::win32
