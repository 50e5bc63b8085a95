/*
 * Opens a drive by building a DriveContext: an AspiCmd for the adapter and target, a referenced
 * engine and config, and one MediumContext per disc type. It then builds a recorder object chosen
 * by the configured Device model and attaches it; on the full path it also attaches a ScsiCDRom
 * reader that shares the recorder's data and sense buffers. SpreadConfiguration splits the flat
 * config into per-medium property sets by disc-type name prefix and lets later DVD types inherit
 * keys they lack. Every failure after the context exists goes through CloseDevice, which releases
 * what the context holds and deletes it.
 */
#include "drive_commands/driver_layer/deviceOpening.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/discTypes.h"
#include "drive_commands/driver_layer/mediumConfig.h"
#include "drive_commands/recorder_library/AspiCmd.h"
#include "drive_commands/recorder_library/HostAdapterList.h"
#include "drive_commands/recorder_library/ScsiCDRom.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_models/Dev_ATAPIReader.h"
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"
#include "drive_commands/recorder_models/Dev_Sony928.h"
#include "vlmx/IManager.h"
#include "vlmx/IProperties.h"
#include "vlmx/IString.h"

namespace drive_commands {
namespace {

// DiscType indices used by the inheritance steps at the end of SpreadConfiguration; kLastDvdType
// bounds the DVD range.
constexpr int32_t kDvdRom = 3;
constexpr int32_t kDvdPlusR = 6;
constexpr int32_t kDvdMinusRw = 7;
constexpr int32_t kDvdPlusRDl = 9;
constexpr int32_t kDvdMinusRwRo = 10;
constexpr int32_t kLastDvdType = 12;
// Device config values that select a dedicated recorder class in constructRecorder.
constexpr int32_t kAtapiReaderModel = 20;
constexpr int32_t kAtapiRecorderModel = 21;
constexpr int32_t kSony928Model = 31;
// The most targets of an ATAPI channel.
constexpr uint16_t kAtapiTargets = 4;

// Every entry of from whose key to does not hold yet.
void copyMissing(vlmx::IProperties* from, vlmx::IProperties* to) {
    // Keys already in to win over those in from; an entry with a null name is skipped.
    for (int32_t i = 0; i < from->getCount(); ++i) {
        vlmx::IString* name = from->getNameAt(i);
        if (!name)
            continue;
        if (!to->hasProperty(name->getText()))
            to->setProperty(name->getText(), from->getValueAt(i), from->getTypeAt(i));
        // Each name from getNameAt is released after use, whether or not it was copied.
        name->Release();
    }
}

// Case-insensitive test of whether key starts with the full name of discType. Only the name's
// length is compared, so a key that starts with a longer type name also matches any type whose
// name is a prefix of it.
bool beginsWithTypeName(const char* key, int32_t discType) {
    const char* typeName = DiscTypeName(discType);
    return strncasecmp(key, typeName, std::strlen(typeName)) == 0;
}

// Allocates with nothrow, so a failed allocation yields an empty pointer instead of an exception;
// every device is built on the global SCSI manager.
template <class Device>
std::unique_ptr<ScsiDevice> construct() {
    return std::unique_ptr<ScsiDevice>(new (std::nothrow) Device(GetScsiManager()));
}

// The recorder class of a drive model, or for a generic model that of the
// host adapter: more than 4 targets make a SCSI bus and the plain recorder
// interface, fewer an ATAPI channel and the ATAPI recorder. crv_spti
// presents every drive as an adapter with one target, and an adapter the
// list does not know is taken for one of those too. The model classes that
// are not built yet are served as generic models.
std::unique_ptr<ScsiDevice> constructRecorder(int32_t model, uint16_t adapter) {
    switch (model) {
    case kAtapiReaderModel: return construct<Dev_ATAPIReader>();
    case kAtapiRecorderModel: return construct<Dev_ATAPIRecorder>();
    case kSony928Model: return construct<Dev_Sony928>();
    default: break;
    }
    // Example: an adapter reporting 8 targets gets a plain ScsiDevice, while one reporting 2 or 4
    // gets Dev_ATAPIRecorder. targets stays 0 when the lookup fails, which also leads to the ATAPI
    // recorder.
    uint16_t targets = 0;
    if (GetHostAdapterList().GetAdapterInfo(adapter, &targets, nullptr, nullptr) && targets > kAtapiTargets)
        return construct<ScsiDevice>();
    return construct<Dev_ATAPIRecorder>();
}

// The context with its medium contexts, the AspiCmd and the engine.
DriveContext* newContext(uint16_t adapter, uint16_t target, vlmx::IManager* engine) {
    // Returns null only when the context allocation fails; the AspiCmd comes from make_unique,
    // which throws rather than returning null.
    auto* context = new (std::nothrow) DriveContext;
    if (!context)
        return nullptr;
    context->command = std::make_unique<AspiCmd>(adapter, target, 0);
    // The engine reference taken here is dropped again in CloseDevice.
    if (engine)
        engine->AddRef();
    context->engine = engine;
    return context;
}

// descriptor must be non-null and hold a media entry for each of the kDiscTypeCount types.
void pointAtDriver(DriveContext* context, const DriveDriverDescriptor* descriptor) {
    context->descriptor = descriptor;
    for (int32_t type = 0; type < kDiscTypeCount; ++type)
        context->mediumStorage[static_cast<size_t>(type)].table = descriptor->media[static_cast<size_t>(type)];
}

}  // namespace

// Takes a reference on config and keeps it in context->config. Every medium is linked to the
// context and given a set from CreateMediumConfig before any key is copied; that set may be null,
// and the later steps skip null sets.
void SpreadConfiguration(DriveContext* context, vlmx::IProperties* config) {
    if (config)
        config->AddRef();
    context->config = config;
    for (int32_t type = 0; type < kDiscTypeCount; ++type) {
        MediumContext& medium = context->mediumStorage[static_cast<size_t>(type)];
        context->media[static_cast<size_t>(type)] = &medium;
        medium.owner = context;
        medium.drive = context;
        medium.config = CreateMediumConfig();
    }
    // Without a config the media keep their empty sets.
    if (!config)
        return;
    auto mediumConfig = [context](int32_t type) { return context->mediumStorage[static_cast<size_t>(type)].config; };
    // Pass one: a key prefixed by a type name goes to that type with the prefix cut off. Example:
    // if type 4's name is six characters long, that name followed by WriteSpeed is stored as
    // WriteSpeed in medium 4.
    for (int32_t type = 0; type < kDiscTypeCount; ++type) {
        const size_t prefix = std::strlen(DiscTypeName(type));
        for (int32_t i = 0; i < config->getCount(); ++i) {
            vlmx::IString* name = config->getNameAt(i);
            if (!name)
                continue;
            if (beginsWithTypeName(name->getText(), type) && mediumConfig(type))
                mediumConfig(type)->setProperty(name->getText() + prefix, config->getValueAt(i), config->getTypeAt(i));
            name->Release();
        }
    }
    // Pass two: types 0 to 2 also get every key that does not start with their own type name and
    // is not set yet. Prefixed values from pass one therefore win over the same unprefixed key.
    // Keys prefixed by another type's name are copied too.
    for (int32_t type = 0; type <= 2; ++type) {
        for (int32_t i = 0; i < config->getCount() && mediumConfig(type); ++i) {
            vlmx::IString* name = config->getNameAt(i);
            if (!name)
                continue;
            if (!beginsWithTypeName(name->getText(), type) && !mediumConfig(type)->hasProperty(name->getText()))
                mediumConfig(type)->setProperty(name->getText(), config->getValueAt(i), config->getTypeAt(i));
            name->Release();
        }
    }
    auto copy = [&](int32_t from, int32_t to) {
        if (mediumConfig(from) && mediumConfig(to))
            copyMissing(mediumConfig(from), mediumConfig(to));
    };
    // Pass three: each type from 4 to 12 takes the keys it still lacks from type 3. Types 10 and 9
    // then take what they still lack from types 7 and 6.
    for (int32_t type = kDvdRom + 1; type <= kLastDvdType; ++type)
        copy(kDvdRom, type);
    copy(kDvdMinusRw, kDvdMinusRwRo);
    copy(kDvdPlusR, kDvdPlusRDl);
}

DriveContext* OpenDevice(const DriveDriverDescriptor* descriptor, uint16_t adapter, uint16_t target,
                         vlmx::IManager* engine, vlmx::IProperties* config) {
    DriveContext* context = newContext(adapter, target, engine);
    if (!context)
        return nullptr;
    // ExactReadBufferSize is on unless the flag is found in config or engine.
    context->exactReadBufferSize = 1;
    int32_t exact = 0;
    if (ReadConfigFlag(config, engine, "ExactReadBufferSize", exact))
        context->exactReadBufferSize = exact != 0;
    SpreadConfiguration(context, config);
    // Device must be present, finite and within half the int32 range, so that the cast below is
    // defined; otherwise the open fails.
    float model = 0;
    if (!ReadConfigNumber(config, engine, "Device", model) || !std::isfinite(model) ||
        std::fabs(model) > static_cast<float>(std::numeric_limits<int32_t>::max() / 2)) {
        CloseDevice(context);
        return nullptr;
    }
    // Truncation toward zero: a Device of 21.7 gives 21 and selects Dev_ATAPIRecorder.
    context->driverNumber = static_cast<int32_t>(model);
    // -1 refuses the open, and so do values such as -1.5 that truncate to -1.
    if (context->driverNumber == -1) {
        CloseDevice(context);
        return nullptr;
    }
    std::unique_ptr<ScsiDevice> recorder = constructRecorder(context->driverNumber, adapter);
    // The recorder is kept only after AttachDevice succeeds; on failure the unique_ptr frees it.
    if (!recorder || !recorder->AttachDevice(adapter, target)) {
        CloseDevice(context);
        return nullptr;
    }
    context->recorder = std::move(recorder);
    // The reader is optional: if its allocation fails the open still succeeds without one, and its
    // AttachDevice result is not checked. It uses the recorder's data and sense buffers, so both
    // objects see the same bytes.
    context->reader.reset(new (std::nothrow) ScsiCDRom(GetScsiManager()));
    if (context->reader) {
        context->reader->AttachDevice(adapter, target);
        context->reader->SetDataBuffer(context->recorder->GetDataBuffer(), context->recorder->GetDataBufferSize());
        context->reader->SetSenseBuffer(context->recorder->GetSenseData());
    }
    // Driver tables and timeouts are set last, once the devices exist.
    pointAtDriver(context, descriptor);
    SetTimeoutsFromDrive(context);
    return context;
}

// Ignores the caller's config. The media get empty property sets, and a plain ScsiDevice is
// attached with no reader and no timeout setup.
DriveContext* OpenDefaultDevice(const DriveDriverDescriptor* descriptor, uint16_t adapter, uint16_t target,
                                vlmx::IManager* engine, vlmx::IProperties*) {
    DriveContext* context = newContext(adapter, target, engine);
    if (!context)
        return nullptr;
    // SpreadConfiguration takes its own reference, so releasing here leaves the context holding
    // exactly one.
    vlmx::IProperties* empty = CreateMediumConfig();
    SpreadConfiguration(context, empty);
    if (empty)
        empty->Release();
    std::unique_ptr<ScsiDevice> recorder = construct<ScsiDevice>();
    if (!recorder || !recorder->AttachDevice(adapter, target)) {
        CloseDevice(context);
        return nullptr;
    }
    context->recorder = std::move(recorder);
    pointAtDriver(context, descriptor);
    return context;
}

// Accepts null, and also accepts the partly built contexts left by the failed paths of the open
// functions.
void CloseDevice(DriveContext* context) {
    if (!context)
        return;
    // SettleReader runs before the recorder and reader are freed.
    SettleReader(*context);
    context->recorder.reset();
    // Clears each cached feature reply and resets its state to 0.
    for (size_t code = 0; code < context->featureData.size(); ++code) {
        context->featureData[code].reset();
        context->featureStates[code] = 0;
    }
    context->capabilitiesPage.reset();
    context->command.reset();
    // Each pointer is nulled before Release, so the context never holds a released interface.
    if (vlmx::IManager* engine = context->engine) {
        context->engine = nullptr;
        engine->Release();
    }
    context->reader.reset();
    if (vlmx::IProperties* config = context->config) {
        context->config = nullptr;
        config->Release();
    }
    for (MediumContext& medium : context->mediumStorage) {
        if (vlmx::IProperties* config = medium.config) {
            medium.config = nullptr;
            config->Release();
        }
    }
    delete context;
}

}  // namespace drive_commands
