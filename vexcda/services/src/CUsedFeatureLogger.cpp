/*
 * Records program starts and per-name feature counts under one mutex, and renders each set as an
 * indented "system-info" XML document of "entry" elements. LogStart stamps every start with the
 * current UTC time text, and LogFeature counts repeats of a name. The two Get...Text methods take
 * the same lock while they read, so they can run alongside the logging calls.
 */
#include "vexcda/services/CUsedFeatureLogger.h"

#include <tinyxml.h>

#include <cstdio>

#include "vexcda/services/GetUtcTimeText.h"

namespace vxcda {

namespace {

// Serializes with tab indentation and "\n" line breaks, so the output spans several lines.
std::string printed(const TiXmlElement& root) {
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    root.Accept(&printer);
    return printer.Str();
}

} // namespace

void CUsedFeatureLogger::LogStart(int startMode, int startKind, uint32_t subModeBits) {
    std::lock_guard guard(m_lock);
    m_starts.push_back({startMode, startKind, subModeBits, GetUtcTimeText()});
}

void CUsedFeatureLogger::LogFeature(const std::string& name) {
    // An empty name returns before the lock is taken, so it never gets a count.
    if (name.empty()) return;
    std::lock_guard guard(m_lock);
    // operator[] creates a missing name at zero, so the first call for a name leaves its count at
    // 1.
    ++m_features[name];
}

std::string CUsedFeatureLogger::GetFeatureText() const {
    TiXmlElement root("system-info");
    std::lock_guard guard(m_lock);
    for (const auto& [name, count] : m_features) {
        // LinkEndChild hands ownership to root, and root is a local that deletes its children when
        // the method returns.
        auto* entry = new TiXmlElement("entry");
        entry->SetAttribute("name", name);
        entry->SetAttribute("count", count);
        root.LinkEndChild(entry);
    }
    return printed(root);
}

std::string CUsedFeatureLogger::GetStartText() const {
    TiXmlElement root("system-info");
    std::lock_guard guard(m_lock);
    for (const Start& start : m_starts) {
        char bits[16];
        // Prints eight uppercase hex digits after "0x": 0x80000001u gives "0x80000001", 10
        // characters plus the terminator, which fits the 16-byte buffer.
        std::snprintf(bits, sizeof bits, "0x%08X", start.subModeBits);
        auto* entry = new TiXmlElement("entry");
        entry->SetAttribute("mode", start.mode);
        entry->SetAttribute("kind", start.kind);
        entry->SetAttribute("submode", bits);
        entry->SetAttribute("time", start.time);
        root.LinkEndChild(entry);
    }
    return printed(root);
}

} // namespace vxcda
