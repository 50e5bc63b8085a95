/*
 * Writes a plain-text diagnostic report to a peru::ILog under one component name. The sections are
 * the executable, graphics adapters, displays, OS and memory, and processor, always in that order.
 * Each section starts with a title framed by dashes and then writes key = 'value' lines.
 * CSectionWriter carries the log and component through every section. Absent file-version details
 * are logged as warnings, not info lines.
 */
#include "wxutil/systemInformation.h"

#include <cstdint>
#include <string>

#include "peru/CStringFormat.h"
#include "peru/CVersion.h"
#include "peru/COSVersionInfo.h"
#include "peru/IArray.h"
#include "peru/IDisplayInformation.h"
#include "peru/IDisplaySetting.h"
#include "peru/IFileInformation.h"
#include "peru/IGraphicsAdapter.h"
#include "peru/IProcessorInformation.h"
#include "peru/IURI.h"
#include "peru/cast.h"

namespace wxutil {

namespace {

// 1024 * 1024; megabytes() divides by it and truncates, so 1572864 bytes reports as 1 MB.
constexpr int64_t BYTES_PER_MEGABYTE = 1048576;

// Writes the lines of one section under one component.
class CSectionWriter {
public:
    // Both the log and the component are held by reference, so whatever is passed must outlive the
    // writer; a temporary String would leave m_component dangling.
    CSectionWriter(peru::ILog& log, const peru::String& component) : m_log(log), m_component(component) {}

    void title(const char* text) {
        // One dash per byte of the title, so "Processor info" gets a line of 14 dashes above and
        // below it.
        const peru::String dashes = peru::String(std::string(std::char_traits<char>::length(text), '-').c_str());
        info(dashes);
        info(peru::String(text));
        info(dashes);
    }
    void info(const peru::String& text) { m_log.logInfo(m_component, text); }
    void warning(const peru::String& text) { m_log.logWarning(m_component, text); }

private:
    peru::ILog& m_log;
    // A reference, not a copy: see the constructor.
    const peru::String& m_component;
};

// A text field of one line: the value, or the "MISSING!" warning when empty.
void textOrMissing(CSectionWriter& out, const char16_t* present, const char* missing, const peru::String& value) {
    // The empty check comes first, so the present format is only filled for a non-empty value.
    if (value->isEmpty()) {
        out.warning(peru::String(missing));
        return;
    }
    // present must hold exactly one %s for the value.
    out.info(peru::CStringFormat(present).pushString(value).getText());
}

int32_t megabytes(int64_t bytes) {
    // Integer division truncates toward zero before the narrowing cast to int32_t.
    return static_cast<int32_t>(bytes / BYTES_PER_MEGABYTE);
}

void writeExecutable(CSectionWriter& out, peru::ISystem& system) {
    out.title("Main executable info");
    const peru::P<peru::IURI> executable = system.getExecutableURI();
    // May be null; each use below falls back to an empty string, which textOrMissing turns into a
    // MISSING! warning.
    const peru::P<peru::IFileInformation> version = system.getFileInformation(executable);
    out.info(peru::CStringFormat(u"executable.name            = '%s'").pushString(executable->toString()).getText());
    textOrMissing(out, u"executable.product.name    = '%s'", "executable.product.name    = MISSING!",
                  version ? version->getProductName() : peru::String());
    textOrMissing(out, u"executable.product.version = '%s'", "executable.product.version = MISSING!",
                  version ? version->getProductVersion() : peru::String());
    out.info(peru::CStringFormat(u"executable.working-folder  = '%s'")
                 .pushString(system.getCurrentFolder()->toString())
                 .getText());
    // Short-circuit order matters: version is checked before hasFileVersion, and both come before
    // getFileVersion is dereferenced by toString.
    if (!version || !version->hasFileVersion() || !version->getFileVersion()) {
        out.warning("executable.version         = MISSING!");
        // The file version is the last line of the section, so returning here skips only that
        // line.
        return;
    }
    out.info(peru::CStringFormat(u"executable.version         = '%s'")
                 .pushString(version->getFileVersion()->toString())
                 .getText());
}

void writeGraphicsAdapters(CSectionWriter& out, peru::ISystem& system) {
    out.title("Graphics Adapter info");
    const peru::P<peru::IArray> adapters = system.getGraphicsAdapters();
    // The null check sits in the loop condition, so a null array gives a section with only its
    // title.
    for (int i = 0; adapters && i < adapters->getSize(); ++i) {
        peru::IGraphicsAdapter* adapter = peru::cast<peru::IGraphicsAdapter>(adapters->get(i));
        // Read once per adapter and used for both the width and the height on one line.
        const peru::IGraphicsAdapter::Resolution current = adapter->getCurrentResolution();
        out.info(peru::CStringFormat(u"graphics.%d.name                = '%s'").push(i).pushString(adapter->getName()).getText());
        out.info(peru::CStringFormat(u"graphics.%d.driver.files        = '%s'")
                     .push(i)
                     .pushString(adapter->getInstalledDisplayDrivers())
                     .getText());
        out.info(peru::CStringFormat(u"graphics.%d.driver.version      = '%s'")
                     .push(i)
                     .pushString(adapter->getDriverVersion())
                     .getText());
        // Adapter RAM is reported in whole megabytes, truncated by megabytes().
        out.info(peru::CStringFormat(u"graphics.%d.memory              = '%d MB'")
                     .push(i)
                     .push(megabytes(adapter->getAdapterRAM()))
                     .getText());
        // Cast to int32_t so the value matches the %d placeholder.
        out.info(peru::CStringFormat(u"graphics.%d.configManagerState  = '%d'")
                     .push(i)
                     .push(static_cast<int32_t>(adapter->getConfigManagerErrorCode()))
                     .getText());
        out.info(peru::CStringFormat(u"graphics.%d.current.dimension   = '%dx%d'")
                     .push(i)
                     .push(current.width)
                     .push(current.height)
                     .getText());
        out.info(peru::CStringFormat(u"graphics.%d.current.refreshRate = '%d'")
                     .push(i)
                     .push(adapter->getCurrentRefreshRate())
                     .getText());
    }
}

void writeDisplays(CSectionWriter& out, peru::ISystem& system) {
    out.title("Display info");
    const peru::P<peru::IArray> displays = system.getDisplayDevices();
    // As with adapters, a null array leaves only the title.
    for (int i = 0; displays && i < displays->getSize(); ++i) {
        peru::IDisplayInformation* display = peru::cast<peru::IDisplayInformation>(displays->get(i));
        // A display without a current setting reports default-constructed size and position and 0
        // for bpp and dpi, rather than skipping the display.
        const peru::P<peru::IDisplaySetting> mode = display->getCurrentSetting();
        const peru::IDisplaySetting::Size size = mode ? mode->getResolution() : peru::IDisplaySetting::Size();
        const peru::IDisplaySetting::Position position = mode ? mode->getPosition() : peru::IDisplaySetting::Position();
        out.info(peru::CStringFormat(u"display.%d.name          = '%s'").push(i).pushString(display->getName()).getText());
        out.info(peru::CStringFormat(u"display.%d.dimension     = '%dx%d'").push(i).push(size.width).push(size.height).getText());
        out.info(peru::CStringFormat(u"display.%d.position      = '%dx%d'").push(i).push(position.x).push(position.y).getText());
        out.info(peru::CStringFormat(u"display.%d.bit-per-pixel = '%d bpp'")
                     .push(i)
                     .push(mode ? mode->getBitsPerPixel() : 0)
                     .getText());
        out.info(peru::CStringFormat(u"display.%d.dots-per-inch = '%d dpi'")
                     .push(i)
                     .push(mode ? mode->getLogicalPixels() : 0)
                     .getText());
    }
}

void writeSystem(CSectionWriter& out, peru::ISystem& system) {
    out.title("System info");
    out.info(peru::CStringFormat(u"os.description = '%s'").pushString(system.getOSVersion().name).getText());
    const peru::ISystem::MemoryStatus memory = system.getMemoryStatus();
    // All four memory figures go through megabytes(), so each is truncated to whole megabytes.
    out.info(peru::CStringFormat(u"memory.physical.available = '%d MB'").push(megabytes(memory.availablePhysical)).getText());
    out.info(peru::CStringFormat(u"memory.physical.total     = '%d MB'").push(megabytes(memory.totalPhysical)).getText());
    out.info(peru::CStringFormat(u"memory.virtual.available  = '%d MB'").push(megabytes(memory.availableVirtual)).getText());
    out.info(peru::CStringFormat(u"memory.virtual.total      = '%d MB'").push(megabytes(memory.totalVirtual)).getText());
}

void writeProcessor(CSectionWriter& out, peru::ISystem& system) {
    out.title("Processor info");
    const peru::P<peru::IProcessorInformation> processor = system.getProcessorInformation();
    out.info(peru::CStringFormat(u"cpu.brand-string       = '%s'").pushString(processor->getName()).getText());
    out.info(peru::CStringFormat(u"cpu.string             = '%s'").pushString(processor->getVendor()).getText());
    out.info(peru::CStringFormat(u"cpu.stepping-id        = '%d'").push(processor->getStepping()).getText());
    out.info(peru::CStringFormat(u"cpu.family             = '%d'").push(processor->getFamily()).getText());
    out.info(peru::CStringFormat(u"cpu.model              = '%d'").push(processor->getModel()).getText());
    out.info(peru::CStringFormat(u"cpu.logical-processors = '%d'").push(processor->getProcessorCount()).getText());
}

} // namespace

void writeSystemInformation(peru::ILog& log, const peru::String& component, peru::ISystem& system) {
    // The writer lives on this stack frame and refers to the log and component parameters, which
    // outlive it.
    CSectionWriter out(log, component);
    writeExecutable(out, system);
    writeGraphicsAdapters(out, system);
    writeDisplays(out, system);
    writeSystem(out, system);
    writeProcessor(out, system);
}

} // namespace wxutil
