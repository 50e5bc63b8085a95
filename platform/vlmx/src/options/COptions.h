#pragma once
#include <map>
#include <mutex>

#include "core/TEngineObject.h"
#include "core/TObjectList.h"
#include "vlmx/IOptions.h"
#include "vlmx/IOptionsListener.h"

namespace vlmx::engine {

// The write options of a job: integer values by option id, with listeners
// that hear of every change.
class COptions final : public TEngineObject<IOptions, IOptions::kId> {
public:
    COptions() = default;

    void SetOption(int32_t optionId, int32_t value) override;
    int32_t GetOption(int32_t optionId) override;
    bool IsOptionSet(int32_t optionId) override;
    void ClearOption(int32_t optionId) override;
    IEnum* EnumEntries() override;
    IOptions* Copy() override;
    bool AddOptionsListener(IOptionsListener* listener) override;
    bool RemoveOptionsListener(IOptionsListener* listener) override;

private:
    explicit COptions(std::map<int32_t, int32_t> values);

    std::mutex m_lock;  // guards m_values
    std::map<int32_t, int32_t> m_values;
    TObjectList<IOptionsListener> m_listeners;
};

// One option and its value, as the entry enumeration hands it out.
class COptionsEntry final : public TEngineObject<IOptionsEntry, IOptionsEntry::kId> {
public:
    COptionsEntry(int32_t optionId, int32_t value) : m_optionId(optionId), m_value(value) {}

    int32_t GetOptionId() override { return m_optionId; }
    int32_t GetValue() override { return m_value; }

private:
    const int32_t m_optionId;
    const int32_t m_value;
};

}  // namespace vlmx::engine
