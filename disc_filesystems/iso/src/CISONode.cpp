/*
 * Base node of the ISO tree: it holds a name, a parent, a flag, three time stamps and a size
 * estimate that it keeps in step with its parent directory. A new node stamps every time with the
 * current local time. A node read from an existing session copies its directory record, trims the
 * name length to fit, and takes its name from the volume and its times from the record's recording
 * date. Renames, name-compression changes and removal all pass through updateEstimate, which sends
 * only the change in estimated bytes to the parent, so initEstimate must run once first for the
 * parent's total to stay right.
 */
#include "disc_filesystems/iso/CISONode.h"

#include <algorithm>
#include <chrono>

#include "disc_filesystems/engine/CString_Impl.h"
#include "disc_filesystems/engine/localTime.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/IISOVolumeServices.h"
#include "disc_filesystems/iso/isoRecordUtilities.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"

namespace {

constexpr uint64_t kSecondsFrom1601To1970 = 11644473600;

// The current time with the local-time difference as its offset. Nanoseconds
// since 1601 pass the signed 64-bit range in 1893; the engine's times carry
// them as unsigned bits, so the sums here wrap on purpose.
vlmx::EngineTime currentEngineTime()
{
    const auto sinceUnixEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Example: one second after the Unix epoch gives 1e9 + 11644473600e9 nanoseconds counted from
    // 1601.
    const uint64_t utc = static_cast<uint64_t>(sinceUnixEpoch.count()) + kSecondsFrom1601To1970 * 1000000000ull;
    const auto local = static_cast<uint64_t>(utcToLocalNanoseconds(static_cast<int64_t>(utc), 0));
    // The first field is the local-minus-UTC difference and the second is the UTC instant. The
    // unsigned subtraction keeps a negative offset correct after the cast back to signed.
    return vlmx::EngineTime{static_cast<int64_t>(local - utc), static_cast<int64_t>(utc)};
}

// m_times is indexed 0 to 2, and getTime and setTime reject any other kind.
bool isValidTimeKind(int32_t kind) { return kind >= 0 && kind < 3; }

}  // namespace

CISONode::CISONode(IISOVolumeServices* volume, CISODirectory* parent) : m_volume(volume), m_parent(parent)
{
    for (auto& time : m_times)
        time = currentEngineTime();
}

CISONode::CISONode(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* sessionStream,
                   const uint8_t* record, uint8_t flag)
    : m_sessionStream(sessionStream), m_volume(volume), m_parent(parent), m_flag(flag)
{
    if (m_sessionStream)
        m_sessionStream->AddRef();
    // A damaged record may be shorter than its fixed fields or claim a name
    // longer than itself: the copy is padded with zeros and the name never
    // reaches past the record.
    const size_t length = record[isoRecord::kLength];
    // The copy gets at least the fixed fields plus one identifier byte, so the length byte and the
    // first name byte can be read even when the record's length byte is 0.
    const size_t size = std::max(length, size_t{isoRecord::kIdentifier} + 1);
    m_sessionRecord = std::make_unique<uint8_t[]>(size);
    std::copy(record, record + length, m_sessionRecord.get());
    // The claimed identifier length is cut to the bytes between the identifier start and the end
    // of the copy, and to 0 if that span is negative.
    const int32_t roomForName = static_cast<int32_t>(size) - isoRecord::kIdentifier;
    if (roomForName < m_sessionRecord[isoRecord::kIdentifierLength])
        m_sessionRecord[isoRecord::kIdentifierLength] = static_cast<uint8_t>(std::max(roomForName, 0));
    // The name is built from the trimmed copy, so the volume only reads inside this buffer.
    if (m_volume)
        m_name = m_volume->createSessionNodeName(m_sessionRecord.get());
    const vlmx::EngineTime recorded = toEngineTime(m_sessionRecord.get() + isoRecord::kRecordingDate);
    for (auto& time : m_times)
        time = recorded;
}

CISONode::~CISONode()
{
    if (m_name)
        m_name->Release();
    if (m_sessionStream)
        m_sessionStream->Release();
}

bool CISONode::QueryInterface(int32_t id, void** out)
{
    if (!out)
        return false;
    // Only the node id is answered here; every other id goes to the base class.
    if (id == kISONodeId) {
        AddRef();
        *out = this;
        return true;
    }
    return CInterface_Impl::QueryInterface(id, out);
}

CISONode* CISONode::fromInterface(vlmx::IInterface* object)
{
    void* node = nullptr;
    if (!object || !object->QueryInterface(kISONodeId, &node))
        return nullptr;
    // The caller's reference keeps the node alive.
    static_cast<CISONode*>(node)->Release();
    return static_cast<CISONode*>(node);
}

vlmx::IDirectory* CISONode::getParent()
{
    if (!m_parent)
        return nullptr;
    m_parent->AddRef();
    // The reference taken on m_parent passes to the caller through the directory interface.
    return m_parent->asDirectory();
}

uint8_t CISONode::getFlag() { return m_flag; }

void CISONode::setFlag(uint8_t flag) { m_flag = flag; }

vlmx::IString* CISONode::getName()
{
    // The name is created empty on first use, so callers always receive a string; the node keeps
    // one reference and the caller gets another.
    if (!m_name)
        m_name = new CString_Impl("");
    m_name->AddRef();
    return m_name;
}

int64_t CISONode::getDataSize() { return 0; }

int64_t CISONode::getTotalSize() { return 0; }

vlmx::EngineTime* CISONode::getTime(vlmx::EngineTime* out, int32_t kind)
{
    if (!out || !isValidTimeKind(kind))
        return nullptr;
    *out = m_times[kind];
    return out;
}

int32_t CISONode::reserved8() { return 0; }

bool CISONode::rename(vlmx::IString* name)
{
    if (name)
        name->AddRef();
    if (m_name)
        m_name->Release();
    m_name = name;
    updateEstimate();
    return true;
}

bool CISONode::setTime(int32_t kind, const vlmx::EngineTime* time)
{
    // A non-zero flag freezes the times; only nodes with flag 0 accept new ones.
    if (m_flag || !time || !isValidTimeKind(kind))
        return false;
    m_times[kind] = *time;
    return true;
}

int32_t CISONode::getNameCompression() { return m_nameCompression; }

void CISONode::setNameCompression(int32_t compression)
{
    // The value is stored as 8 bits, and getNameCompression returns that stored byte.
    m_nameCompression = static_cast<uint8_t>(compression);
    updateEstimate();
}

void CISONode::setUdfEntryBlock(int32_t block) { m_udfEntryBlock = block; }

int32_t CISONode::getUdfEntryBlock() { return m_udfEntryBlock; }

IISOVolumeServices* CISONode::getVolume()
{
    if (m_volume)
        m_volume->AddRef();
    return m_volume;
}

// A removed node counts as 0 bytes, so the update in markRemoved subtracts the whole earlier
// estimate from the parent.
int64_t CISONode::estimateBytes() { return m_removed ? 0 : estimateEntryBytes(nameLength(), volumeOptions()); }

void CISONode::detach()
{
    // Stops a second detach from subtracting the estimate twice.
    if (m_removed)
        return;
    markRemoved();
}

void CISONode::initEstimate()
{
    m_estimate = estimateBytes();
    if (m_parent)
        m_parent->addToSize(m_estimate);
}

void CISONode::updateEstimate()
{
    const int64_t estimate = estimateBytes();
    // Example: if the estimate goes from 34 to 40, the parent gets +6; an unchanged estimate sends
    // nothing.
    const int64_t difference = estimate - m_estimate;
    m_estimate = estimate;
    if (m_parent && difference != 0)
        m_parent->addToSize(difference);
}

void CISONode::markRemoved()
{
    m_removed = 1;
    updateEstimate();
}

int32_t CISONode::volumeOptions() const { return m_volume ? m_volume->getOptions() : 0; }

int32_t CISONode::nameLength() const { return m_name ? m_name->getLength() : 0; }
