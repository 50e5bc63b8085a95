#pragma once
#include <memory>
#include <vector>

#include "core/TEngineObject.h"
#include "vlmx/IEnum.h"

namespace vlmx::engine {

// A walk over a list of engine objects. The list holds one reference of each
// element and is shared by the walk's clones, so it lives while any of them
// does.
class CInterfaceEnum final : public TEngineObject<IEnum, IEnum::kId> {
public:
    // Takes one reference of each element; null elements are left out.
    explicit CInterfaceEnum(const std::vector<IInterface*>& elements);

    int32_t getCount() override;
    bool hasMore() override;
    bool reset() override;
    void* next(int32_t id, void** out) override;
    IEnum* clone() override;

private:
    class CElements;

    CInterfaceEnum(std::shared_ptr<CElements> elements, size_t position);

    std::shared_ptr<CElements> m_elements;
    size_t m_position;
};

}  // namespace vlmx::engine
