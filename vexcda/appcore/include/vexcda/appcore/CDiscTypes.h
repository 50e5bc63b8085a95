#pragma once
// Names, categories, capacities, groups and lists of the engine's disc types
// (0 to 19) and of the coarse medium types (CD, DVD, Blu-ray, HD DVD). The
// engine decides categories, writability and capacities; this class names
// and orders them and derives groups from sizes.

#include <array>
#include <cstdint>
#include <vector>

#include <mfc/CString.h>

#include "vlmx/entryPoints.h"

class IDiscTypeFilter;

// The engine's disc-type functions as the binding found them.
struct DiscTypeEngine {
    VLMX_DiscTypeTestFunction isWriteable = nullptr;
    VLMX_DiscTypeTestFunction isEraseable = nullptr;
    VLMX_DiscTypeValueFunction category = nullptr;
    VLMX_GetMaximumDiscCapacityFunction maximumCapacity = nullptr;
    VLMX_KBSSpeedToXSpeedFunction speedToX = nullptr;
    VLMX_GetStringFromDiscTypeFunction typeString = nullptr;
    VLMX_DiscTypeValueFunction primaryType = nullptr;
};

class CDiscTypes {
public:
    static constexpr int DISC_TYPE_COUNT = 20;
    static constexpr int64_t BLOCK_SIZE = 2048;

    explicit CDiscTypes(const DiscTypeEngine& engine);

    static CString GetDiscTypeEnglishName(int type);
    static CString GetDiscTypeName(int type);
    static CString GetDiscTypeShortName(int type);
    static CString GetDiscGroupShortName(int group, bool plural);
    static bool IsDiscCategorySupported(int category);
    // Lists in running text.
    static CString JoinWithAnd(const std::vector<CString>& items);
    static CString GetMediumTypesAndList();
    static CString GetMediumTypesOrList();
    static CString GetImageFormatNamesText();
    // Sorts by the order key (CD types, DVD-R, DVD-RW, DVD+R, DVD+RW,
    // DVD+R DL, DVD-RAM, then the rest).
    static void SortDiscTypes(std::vector<int>& types);
    static int OrderKey(int type);
    static CString GetMediumCategoryName(int category, bool plural);
    static CString GetAllowedMediumTypesText(bool plural, const IDiscTypeFilter* filter);

    int GetDiscTypeCategory(int type) const;
    bool IsDiscTypeCategorySupported(int type) const;
    bool IsDiscTypeWriteable(int type) const;
    bool IsDiscTypeEraseable(int type) const;
    double KBSSpeedToXSpeed(int type, int kilobytesPerSecond) const;
    int GetPrimaryDiscType(int type) const;

    void FillMaxCapacityTable();
    // Bytes; size > 0 asks for the nominal size, else the type's maximum.
    int64_t GetDiscCapacity(int type, int64_t size) const;
    int64_t GetDiscCapacityInBlocks(int type, int64_t blocks) const;
    int GetDiscGroupForSize(int type, int64_t size) const;
    CString GetDiscTypeNameForSize(int type, int64_t size) const;
    void GetWritableDiscTypes(std::vector<int>& types) const;
    // The localised name of a category (0 to 3), or for -1 the list of the
    // medium types the filter (may be null) allows among the available types.
    CString GetMediumTypeName(int category, bool plural, const IDiscTypeFilter* filter,
                              const std::vector<int>& availableTypes) const;

private:
    // 0 none, 1 dual, 2 triple, 3 quad layer for a Blu-ray project of size.
    int blurayLayers(int64_t size) const;

    DiscTypeEngine m_engine;
    std::array<int64_t, DISC_TYPE_COUNT> m_maxCapacity{};
};
