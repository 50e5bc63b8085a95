#pragma once
#include <cstddef>
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IEnum.h"

class CV2PDirectory;

// Lists the children of a project volume's directory of one kind: 1
// directories, 2 files, 3 all. It holds the directory with a reference.
class CV2PDirEnum final : public vlmx::CInterface_Impl<vlmx::IEnum, vlmx::IEnum::kId> {
public:
    CV2PDirEnum(CV2PDirectory* directory, int32_t kind, size_t position);

    int32_t getCount() override;
    bool hasMore() override;
    bool reset() override;
    void* next(int32_t id, void** out) override;
    vlmx::IEnum* clone() override;

private:
    ~CV2PDirEnum() override;

    CV2PDirectory* m_directory;
    const int32_t m_kind;
    size_t m_position;
};
