#include "mngMemory.h"

#include <cstdlib>

namespace peru::gui::format::mng::detail {

namespace {

thread_local CMemoryBudget* t_budget = nullptr;

// Each block starts with this record, so a free credits the budget the
// block was charged to with the size actually allocated.
struct alignas(std::max_align_t) BlockHeader {
    size_t size;
    CMemoryBudget* budget;
};

}  // namespace

CBudgetScope::CBudgetScope(CMemoryBudget* budget) : m_previous(t_budget) { t_budget = budget; }

CBudgetScope::~CBudgetScope() { t_budget = m_previous; }

void* allocateZeroed(size_t size) {
    CMemoryBudget* budget = t_budget;
    if (budget && (int64_t(size) < 0 || int64_t(size) > budget->limit - budget->used))
        return nullptr;
    if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    header->budget = budget;
    if (budget) budget->used += int64_t(size);
    return header + 1;
}

void releaseBlock(void* block, size_t) {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->budget) header->budget->used -= int64_t(header->size);
    std::free(header);
}

}  // namespace peru::gui::format::mng::detail
