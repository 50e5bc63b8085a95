/*
 * Controls services through systemd on the system bus with sd-bus and turns each outcome into a
 * Windows error code, where 0 means success. connect opens the bus once, and every request made
 * without it returns 6 (ERROR_INVALID_HANDLE). A request maps the service name to a unit, asks
 * LoadUnit for the unit's object path, then reads unit properties or queues a start or stop job.
 * codeOf turns every bus failure into a code. disconnect, which the destructor also runs, flushes
 * and drops the connection.
 */
#include "peru/win32/CSystemdServiceManager.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pathText.h"

namespace peru::win32 {

namespace {

// Windows error numbers returned as the result codes of this class.
constexpr int32_t ERROR_ACCESS_DENIED = 5;
constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr int32_t ERROR_SERVICE_DISABLED = 1058;
constexpr int32_t RPC_S_SERVER_UNAVAILABLE = 1722;

// systemd gives no estimate for pending steps; one second keeps the waits of
// the caller at their shortest pause.
constexpr uint32_t PENDING_WAIT_HINT = 1000;

// The bus name, object path and interfaces under which systemd's manager and its units answer.
const char* const DESTINATION = "org.freedesktop.systemd1";
const char* const MANAGER_PATH = "/org/freedesktop/systemd1";
const char* const MANAGER_INTERFACE = "org.freedesktop.systemd1.Manager";
const char* const UNIT_INTERFACE = "org.freedesktop.systemd1.Unit";

// Frees the bus error on every return path of the helpers below.
struct BusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~BusError() { sd_bus_error_free(&error); }
};

// Tests run in order: unit-not-found names give 1060, then access-denied names or -EACCES/-EPERM
// give 5, then a masked unit gives 1058. Every other failure, bus-level ones included, gives 1722.
int32_t codeOf(const sd_bus_error& error, int result) {
    if (sd_bus_error_has_name(&error, "org.freedesktop.systemd1.NoSuchUnit") ||
        sd_bus_error_has_name(&error, "org.freedesktop.systemd1.LoadFailed"))
        return ERROR_SERVICE_DOES_NOT_EXIST;
    if (sd_bus_error_has_name(&error, "org.freedesktop.DBus.Error.AccessDenied") ||
        sd_bus_error_has_name(&error, "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
        result == -EACCES || result == -EPERM)
        return ERROR_ACCESS_DENIED;
    if (sd_bus_error_has_name(&error, "org.freedesktop.systemd1.UnitMasked")) return ERROR_SERVICE_DISABLED;
    return RPC_S_SERVER_UNAVAILABLE;
}

// The object path of the unit, loading it when systemd does not hold it.
int32_t unitPath(sd_bus* bus, const std::string& unit, std::string& path) {
    BusError error;
    sd_bus_message* reply = nullptr;
    // LoadUnit loads the unit when systemd does not hold it yet and replies with the unit's object
    // path.
    const int result = sd_bus_call_method(bus, DESTINATION, MANAGER_PATH, MANAGER_INTERFACE, "LoadUnit",
                                          &error.error, &reply, "s", unit.c_str());
    if (result < 0) return codeOf(error.error, result);
    const char* text = nullptr;
    const int read = sd_bus_message_read(reply, "o", &text);
    if (read >= 0 && text) path = text;
    sd_bus_message_unref(reply);
    // A reply that cannot be read gives 1722 and leaves path unchanged.
    return read < 0 ? RPC_S_SERVER_UNAVAILABLE : 0;
}

int32_t unitProperty(sd_bus* bus, const std::string& path, const char* property, std::string& value) {
    BusError error;
    char* text = nullptr;
    const int result =
        sd_bus_get_property_string(bus, DESTINATION, path.c_str(), UNIT_INTERFACE, property, &error.error, &text);
    if (result < 0) return codeOf(error.error, result);
    // The returned string is allocated by sd-bus and freed here; a null value becomes "".
    value = text ? text : "";
    std::free(text);
    return 0;
}

// Appends to values without clearing them, which lets listActiveDependants gather two properties
// into one list. Each string and the array itself are freed.
int32_t unitListProperty(sd_bus* bus, const std::string& path, const char* property,
                         std::vector<std::string>& values) {
    BusError error;
    char** list = nullptr;
    const int result =
        sd_bus_get_property_strv(bus, DESTINATION, path.c_str(), UNIT_INTERFACE, property, &error.error, &list);
    if (result < 0) return codeOf(error.error, result);
    for (char** entry = list; entry && *entry; ++entry) {
        values.emplace_back(*entry);
        std::free(*entry);
    }
    std::free(list);
    return 0;
}

int32_t unitJob(sd_bus* bus, const char* method, const std::string& unit) {
    BusError error;
    sd_bus_message* reply = nullptr;
    const int result = sd_bus_call_method(bus, DESTINATION, MANAGER_PATH, MANAGER_INTERFACE, method, &error.error,
                                          &reply, "ss", unit.c_str(), "replace");
    sd_bus_message_unref(reply);
    return result < 0 ? codeOf(error.error, result) : 0;
}

} // namespace

CSystemdServiceManager::~CSystemdServiceManager() { disconnect(); }

// "ShellHWDetection" becomes "udisks2.service", "spooler" becomes "spooler.service", and a name
// that already has a dot, such as "foo.socket", is kept as it is.
String CSystemdServiceManager::unitName(const String& serviceName) {
    const std::string name = toUtf8(serviceName);
    if (name == "ShellHWDetection") return String("udisks2.service");
    if (name.find('.') != std::string::npos) return serviceName;
    return fromUtf8(name + ".service");
}

int32_t CSystemdServiceManager::stateOfActiveState(const String& activeState) {
    const std::string state = toUtf8(activeState);
    // The numbers are the Windows service states: 4 running, 2 start pending, 3 stop pending, 1
    // stopped. Failed and maintenance units count as stopped, and reloading ones as running.
    if (state == "active" || state == "reloading" || state == "refreshing") return 4;
    if (state == "activating") return 2;
    if (state == "deactivating") return 3;
    if (state == "inactive" || state == "failed" || state == "maintenance") return 1;
    return 0;
}

int32_t CSystemdServiceManager::connect() {
    // A second connect while connected keeps the existing bus and succeeds.
    if (m_bus) return 0;
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0) return RPC_S_SERVER_UNAVAILABLE;
    m_bus = bus;
    return 0;
}

void CSystemdServiceManager::disconnect() {
    // Sends anything still queued, closes the connection and drops the reference; m_bus is cleared
    // either way.
    if (m_bus) sd_bus_flush_close_unref(m_bus);
    m_bus = nullptr;
}

// The control flag is ignored.
int32_t CSystemdServiceManager::openService(const String& name, bool) {
    if (!m_bus) return ERROR_INVALID_HANDLE;
    std::string path;
    if (const int32_t code = unitPath(m_bus, toUtf8(unitName(name)), path)) return code;
    std::string loadState;
    if (const int32_t code = unitProperty(m_bus, path, "LoadState", loadState)) return code;
    // A LoadUnit call that succeeds does not settle whether the unit exists; its LoadState decides
    // between 1060, 1058 and success.
    if (loadState == "not-found") return ERROR_SERVICE_DOES_NOT_EXIST;
    if (loadState == "masked") return ERROR_SERVICE_DISABLED;
    return 0;
}

int32_t CSystemdServiceManager::queryStatus(const String& name, ServiceStatus& status) {
    if (!m_bus) return ERROR_INVALID_HANDLE;
    std::string path;
    if (const int32_t code = unitPath(m_bus, toUtf8(unitName(name)), path)) return code;
    std::string activeState;
    if (const int32_t code = unitProperty(m_bus, path, "ActiveState", activeState)) return code;
    status.state = stateOfActiveState(fromUtf8(activeState));
    // Every status gets the same one-second hint, because systemd gives no estimate.
    status.waitHint = PENDING_WAIT_HINT;
    return 0;
}

int32_t CSystemdServiceManager::startService(const String& name) {
    if (!m_bus) return ERROR_INVALID_HANDLE;
    return unitJob(m_bus, "StartUnit", toUtf8(unitName(name)));
}

int32_t CSystemdServiceManager::stopService(const String& name) {
    if (!m_bus) return ERROR_INVALID_HANDLE;
    return unitJob(m_bus, "StopUnit", toUtf8(unitName(name)));
}

// Units that require or are bound to this one stop with it, as the dependants
// of a Windows service do.
int32_t CSystemdServiceManager::listActiveDependants(const String& name, std::vector<String>& names) {
    if (!m_bus) return ERROR_INVALID_HANDLE;
    std::string path;
    if (const int32_t code = unitPath(m_bus, toUtf8(unitName(name)), path)) return code;
    std::vector<std::string> units;
    // Both properties go into one list; sorting and then unique drop a unit that appears under
    // both.
    for (const char* property : {"RequiredBy", "BoundBy"}) {
        if (const int32_t code = unitListProperty(m_bus, path, property, units)) return code;
    }
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    for (const std::string& unit : units) {
        std::string dependantPath;
        std::string activeState;
        // A dependant whose path or state cannot be read is skipped rather than failing the whole
        // call.
        if (unitPath(m_bus, unit, dependantPath) != 0) continue;
        if (unitProperty(m_bus, dependantPath, "ActiveState", activeState) != 0) continue;
        const int32_t state = stateOfActiveState(fromUtf8(activeState));
        // Only starting, stopping and running units (2, 3, 4) are listed; stopped and unknown ones
        // are not.
        if (state != 0 && state != 1) names.push_back(fromUtf8(unit));
    }
    return 0;
}

} // namespace peru::win32
