#pragma once
// libmng's memory goes through these two functions. Inside a budget scope
// every block counts against that scope's limit, so a hostile file (huge
// declared sizes, compressed text bombs) ends in libmng's out-of-memory
// error instead of taking gigabytes.

#include <cstddef>
#include <cstdint>

namespace peru::gui::format::mng::detail {

struct CMemoryBudget {
    int64_t limit = 0;
    int64_t used = 0;
};

// Makes the budget the one that counts the allocations of this thread until
// the scope ends.
class CBudgetScope {
public:
    explicit CBudgetScope(CMemoryBudget* budget);
    ~CBudgetScope();
    CBudgetScope(const CBudgetScope&) = delete;
    CBudgetScope& operator=(const CBudgetScope&) = delete;

private:
    CMemoryBudget* m_previous;
};

// Zero-filled memory; null for a size past the budget or when none is left.
void* allocateZeroed(size_t size);
// Frees a block of allocateZeroed; the length libmng passes is not trusted.
void releaseBlock(void* block, size_t size);

}  // namespace peru::gui::format::mng::detail
