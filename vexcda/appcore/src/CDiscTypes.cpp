/*
 * Gives the names, order and sizes of the numbered disc types, their groups and their medium
 * categories. The names come from constant tables indexed by type, group or category, passed
 * through LocalizeText with an English default, and out-of-range indexes get an "unknown" entry.
 * Category, writability, erasability, speed and capacity questions go to the callbacks of the
 * DiscTypeEngine held by reference; a missing callback gives a neutral answer.
 * FillMaxCapacityTable caches each writable type's maximum capacity, and it must run before any
 * capacity query that passes no block count.
 */
#include "vexcda/appcore/CDiscTypes.h"

#include <algorithm>
#include <climits>

#include "vexcda/appcore/IDiscTypeFilter.h"
#include "vexcda/appcore/LocalizeText.h"

namespace {

// english is a fixed name; key and localizedDefault give the localized full name; the short pair
// gives the short name.
struct DiscTypeNames {
    const char16_t* english;
    const char* key;
    const char16_t* localizedDefault;
    const char* shortKey;  // null: the full name is the short one
    const char16_t* shortDefault;
};

// Indexed by disc type number; the size is DISC_TYPE_COUNT, so the entries must stay in type
// order.
constexpr DiscTypeNames DISC_TYPE_NAMES[CDiscTypes::DISC_TYPE_COUNT] = {
    {u"CD-ROM", "disctype.cd-rom", u"CD-ROM", nullptr, nullptr},
    {u"CD-R", "disctype.cd-r", u"CD-R", nullptr, nullptr},
    {u"CD-RW", "disctype.cd-rw", u"CD-RW", nullptr, nullptr},
    {u"DVD-ROM", "disctype.dvd-rom", u"DVD-ROM", nullptr, nullptr},
    {u"DVD-RAM", "disctype.dvd-ram", u"DVD-RAM", nullptr, nullptr},
    {u"DVD-R", "disctype.dvd-r", u"DVD-R", nullptr, nullptr},
    {u"DVD+R", "disctype.dvd+r", u"DVD+R", nullptr, nullptr},
    {u"DVD-RW", "disctype.dvd-rw", u"DVD-RW", nullptr, nullptr},
    {u"DVD+RW", "disctype.dvd+rw", u"DVD+RW", nullptr, nullptr},
    {u"DVD+R DL", "disctype.dvd+r dl", u"DVD+R DL (Double Layer)", "disctype.dvd+r dl.short version", u"DVD+R DL"},
    {u"DVD-RW", "disctype.dvd-rw", u"DVD-RW", nullptr, nullptr},
    {u"DVD-R DL", "disctype.dvd-r dl", u"DVD-R DL (Dual Layer)", "disctype.dvd-r dl.short version", u"DVD-R DL"},
    {u"DVD-R DL", "disctype.dvd-r dl", u"DVD-R DL (Dual Layer)", "disctype.dvd-r dl.short version", u"DVD-R DL"},
    {u"Blu-ray BD-ROM", "disctype.bd-rom", u"Blu-ray BD-ROM", "disctype.bd-rom.short version", u"BD-ROM"},
    {u"Blu-ray BD-R", "disctype.bd-r", u"Blu-ray BD-R", "disctype.bd-r.short version", u"BD-R"},
    {u"Blu-ray BD-R", "disctype.bd-r", u"Blu-ray BD-R", nullptr, nullptr},
    {u"Blu-ray BD-RE", "disctype.bd-re", u"Blu-ray BD-RE", "disctype.bd-re.short version", u"BD-RE"},
    {u"HD DVD-ROM", "disctype.hddvd-rom", u"HD DVD-ROM", nullptr, nullptr},
    {u"HD DVD-R", "disctype.hddvd-r", u"HD DVD-R", nullptr, nullptr},
    {u"HD DVD-RW", "disctype.hddvd-rw", u"HD DVD-RW", nullptr, nullptr},
};

// Returned by namesOf for any type outside 0..DISC_TYPE_COUNT-1, so the name getters never index
// out of range.
constexpr DiscTypeNames UNKNOWN_DISC_TYPE = {u"unknown disc", "disctype.unknown", u"unknown disc", nullptr, nullptr};

struct NamePair {
    const char* key;
    const char16_t* defaultText;
    const char* pluralKey;
    const char16_t* pluralDefault;
};

// Indexed by group number. GetDiscGroupForSize relies on entries 4 to 7 running from single layer
// up to XL QL, since it returns GROUP_BD plus the layer count.
constexpr NamePair DISC_GROUP_NAMES[] = {
    {"discgroupshortname.cd", u"CD", "discgroupshortname.cds", u"CDs"},
    {"discgroupshortname.dvd", u"DVD", "discgroupshortname.dvds", u"DVDs"},
    {"discgroupshortname.dvd_ram", u"DVD-RAM", "discgroupshortname.dvd_rams", u"DVD-RAMs"},
    {"discgroupshortname.dvd_dl", u"DVD-DL", "discgroupshortname.dvd_dls", u"DVD-DL"},
    {"discgroupshortname.bd", u"Blu-ray Disc", "discgroupshortname.bds", u"Blu-ray Discs"},
    {"discgroupshortname.bd_dl", u"Blu-ray DL Disc", "discgroupshortname.bd_dls", u"Blu-ray DL Discs"},
    {"discgroupshortname.bd_xltl", u"Blu-ray XL TL Disc", "discgroupshortname.bd_xltls", u"Blu-ray XL TL Discs"},
    {"discgroupshortname.bd_xlql", u"Blu-ray XL QL Disc", "discgroupshortname.bd_xlqls", u"Blu-ray XL QL Discs"},
    {"discgroupshortname.hddvd", u"HD DVD", "discgroupshortname.hddvds", u"HD DVDs"},
};

// Key and default are the same for singular and plural, so an unknown group reads the same either
// way.
constexpr NamePair UNKNOWN_GROUP = {"discgroupshortname.unknown", u"unknown", "discgroupshortname.unknown",
                                    u"unknown"};

// Indexed by category: 0 CD, 1 DVD, 2 BD, 3 HD DVD, matching the CATEGORY_ constants.
constexpr NamePair MEDIUM_TYPE_NAMES[] = {
    {"Global.MediumType.CD", u"CD", "Global.MediumType.CD.Plural", u"CDs"},
    {"Global.MediumType.DVD", u"DVD", "Global.MediumType.DVD.Plural", u"DVDs"},
    {"Global.MediumType.BD", u"BD", "Global.MediumType.BD.Plural", u"BDs"},
    {"Global.MediumType.HD-DVD", u"HD-DVD", "Global.MediumType.HDDVD.Plural", u"HD DVDs"},
};

// Sort keys by type. The types {4, 5, 6, 7} have keys 9, 4, 6 and 5 and sort to 5, 7, 6, 4. Types
// 11 and up share INT_MAX and stay at the end in their input order.
constexpr int ORDER_KEYS[CDiscTypes::DISC_TYPE_COUNT] = {
    0, 1, 2, 3, 9, 4, 6, 5, 7, 8, 5, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX};

constexpr int TYPE_DVD_R = 5;
constexpr int TYPE_BD_ROM = 13;
constexpr int TYPE_BD_R = 14;
constexpr int TYPE_BD_RE = 16;
constexpr int CATEGORY_CD = 0;
constexpr int CATEGORY_DVD = 1;
constexpr int CATEGORY_BD = 2;
constexpr int CATEGORY_HD_DVD = 3;
constexpr int GROUP_CD = 0;
constexpr int GROUP_DVD = 1;
constexpr int GROUP_DVD_DL = 3;
constexpr int GROUP_BD = 4;

// The nominal Blu-ray sizes whose BD-R capacities part single, dual,
// triple and quad layer discs.
constexpr int64_t BLURAY_DUAL_BYTES = 43008000000LL;
// blurayLayers feeds these byte sizes to GetDiscCapacity for BD-R, which turns them into block
// counts for the engine.
constexpr int64_t BLURAY_TRIPLE_BYTES = 86016000000LL;
constexpr int64_t BLURAY_QUAD_BYTES = 122880000000LL;

const DiscTypeNames& namesOf(int type) {
    if (type < 0 || type >= CDiscTypes::DISC_TYPE_COUNT) return UNKNOWN_DISC_TYPE;
    return DISC_TYPE_NAMES[type];
}

// plural picks the plural key and default, otherwise the singular ones.
CString localizedPair(const NamePair& names, bool plural) {
    return plural ? LocalizeText(names.pluralKey, names.pluralDefault) : LocalizeText(names.key, names.defaultText);
}

// Empty input gives an empty text, and one name gives that name with no slash.
CString joinWithSlash(const std::vector<CString>& names) {
    CString text;
    for (const CString& name : names) {
        if (!text.IsEmpty()) text += u'/';
        text += name;
    }
    return text;
}

} // namespace

CDiscTypes::CDiscTypes(const DiscTypeEngine& engine) : m_engine(engine) {}

CString CDiscTypes::GetDiscTypeEnglishName(int type) { return namesOf(type).english; }

CString CDiscTypes::GetDiscTypeName(int type) {
    const DiscTypeNames& names = namesOf(type);
    return LocalizeText(names.key, names.localizedDefault);
}

CString CDiscTypes::GetDiscTypeShortName(int type) {
    const DiscTypeNames& names = namesOf(type);
    if (!names.shortKey) return GetDiscTypeName(type);
    return LocalizeText(names.shortKey, names.shortDefault);
}

CString CDiscTypes::GetDiscGroupShortName(int group, bool plural) {
    const int count = static_cast<int>(std::size(DISC_GROUP_NAMES));
    // An index outside the table, such as the -1 from GetDiscGroupForSize, gives the "unknown"
    // names.
    return localizedPair(group >= 0 && group < count ? DISC_GROUP_NAMES[group] : UNKNOWN_GROUP, plural);
}

// HD DVD (category 3) has names but is not a supported category, so GetWritableDiscTypes leaves
// its types out.
bool CDiscTypes::IsDiscCategorySupported(int category) { return category >= CATEGORY_CD && category <= CATEGORY_BD; }

CString CDiscTypes::GetMediumCategoryName(int category, bool plural) {
    // Outside 0..3 the name is an empty text.
    if (category < CATEGORY_CD || category > CATEGORY_HD_DVD) return CString();
    return localizedPair(MEDIUM_TYPE_NAMES[category], plural);
}

// {"CDs", "DVDs", "BDs"} gives "CDs, DVDs and BDs", two items give "A and B", one item stands
// alone, and an empty list gives an empty text. No comma comes before the localized "and".
CString CDiscTypes::JoinWithAnd(const std::vector<CString>& items) {
    CString text;
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i) {
        text += items[i];
        const size_t following = count - i - 1;
        if (following >= 2) text += u", ";
        if (following == 1) text += CString(u" ") + LocalizeText("Global.And", u"and") + u" ";
    }
    return text;
}

CString CDiscTypes::GetMediumTypesAndList() {
    return JoinWithAnd({GetMediumCategoryName(CATEGORY_CD, true), GetMediumCategoryName(CATEGORY_DVD, true),
                        GetMediumCategoryName(CATEGORY_BD, true)});
}

CString CDiscTypes::GetMediumTypesOrList() {
    // Gives "CD, DVD or BD", with the comma and the "or" taken from the localized texts.
    return GetMediumCategoryName(CATEGORY_CD, false) + LocalizeText("Global.NextElementInEnumeration", u",") + u" " +
           GetMediumCategoryName(CATEGORY_DVD, false) + u" " + LocalizeText("Global.Or", u"or") + u" " +
           GetMediumCategoryName(CATEGORY_BD, false);
}

CString CDiscTypes::GetImageFormatNamesText() { return JoinWithAnd({u"ISO", u"CUE/BIN", u"CRVDISC"}); }

int CDiscTypes::OrderKey(int type) {
    if (type < 0 || type >= DISC_TYPE_COUNT) return INT_MAX;
    return ORDER_KEYS[type];
}

void CDiscTypes::SortDiscTypes(std::vector<int>& types) {
    // stable_sort keeps types with equal keys, such as 7 and 10 (both 5), in their input order.
    std::stable_sort(types.begin(), types.end(), [](int a, int b) { return OrderKey(a) < OrderKey(b); });
}

CString CDiscTypes::GetAllowedMediumTypesText(bool plural, const IDiscTypeFilter* filter) {
    std::vector<CString> names;
    for (int kind = CATEGORY_CD; kind <= CATEGORY_BD; ++kind) {
        // A null filter allows every kind, giving "CDs/DVDs/BDs" in the plural.
        if (!filter || filter->IsDiscKindAllowed(kind)) names.push_back(GetMediumCategoryName(kind, plural));
    }
    return joinWithSlash(names);
}

// Categories 0..3 give that category's name directly. Any other value starts from the CD name,
// when the filter allows CDs, and only -1 goes on to add names from availableTypes.
CString CDiscTypes::GetMediumTypeName(int category, bool plural, const IDiscTypeFilter* filter,
                                      const std::vector<int>& availableTypes) const {
    if (category >= CATEGORY_CD && category <= CATEGORY_HD_DVD) return GetMediumCategoryName(category, plural);
    std::vector<CString> names;
    if (!filter || filter->IsDiscKindAllowed(CATEGORY_CD)) names.push_back(GetMediumCategoryName(CATEGORY_CD, plural));
    // A category other than -1 and outside 0..3 gives just the CD name, or an empty text when CDs
    // are filtered out.
    if (category != -1) return joinWithSlash(names);
    bool added[CATEGORY_HD_DVD + 1] = {};
    bool anyAdded = false;
    for (int type : availableTypes) {
        if (filter && !filter->IsMediumTypeAllowed(type)) continue;
        const int typeCategory = GetDiscTypeCategory(type);
        // Each category from DVD to HD DVD is added once, in the order its first allowed type
        // appears. Types whose categories come out DVD, BD, DVD give "CDs/DVDs/BDs".
        if (typeCategory < CATEGORY_DVD || typeCategory > CATEGORY_HD_DVD || added[typeCategory]) continue;
        added[typeCategory] = true;
        anyAdded = true;
        names.push_back(GetMediumCategoryName(typeCategory, plural));
    }
    // When no type added a name, the CD name is returned even if the filter rejects CDs.
    if (!anyAdded) return GetMediumCategoryName(CATEGORY_CD, plural);
    return joinWithSlash(names);
}

int CDiscTypes::GetDiscTypeCategory(int type) const { return m_engine.category ? m_engine.category(type) : -1; }

bool CDiscTypes::IsDiscTypeCategorySupported(int type) const {
    return IsDiscCategorySupported(GetDiscTypeCategory(type));
}

bool CDiscTypes::IsDiscTypeWriteable(int type) const { return m_engine.isWriteable && m_engine.isWriteable(type); }

bool CDiscTypes::IsDiscTypeEraseable(int type) const { return m_engine.isEraseable && m_engine.isEraseable(type); }

double CDiscTypes::KBSSpeedToXSpeed(int type, int kilobytesPerSecond) const {
    // The engine callback takes the speed first and the type second; without it the result is 0.0.
    return m_engine.speedToX ? m_engine.speedToX(static_cast<double>(kilobytesPerSecond), type) : 0.0;
}

int CDiscTypes::GetPrimaryDiscType(int type) const { return m_engine.primaryType ? m_engine.primaryType(type) : -1; }

// Non-writable types get 0. GetDiscCapacityInBlocks serves later queries that pass no block count
// from this cache.
void CDiscTypes::FillMaxCapacityTable() {
    for (int type = 0; type < DISC_TYPE_COUNT; ++type) {
        const bool writeable = IsDiscTypeWriteable(type) && m_engine.maximumCapacity;
        m_maxCapacity[static_cast<size_t>(type)] = writeable ? m_engine.maximumCapacity(type, -1) : 0;
    }
}

int64_t CDiscTypes::GetDiscCapacityInBlocks(int type, int64_t blocks) const {
    if (!IsDiscTypeWriteable(type) || !m_engine.maximumCapacity) return 0;
    // A non-negative block count asks the engine on every call; a negative one reads the cache.
    if (blocks >= 0) return m_engine.maximumCapacity(type, blocks);
    if (type < 0 || type >= DISC_TYPE_COUNT) return 0;
    return m_maxCapacity[static_cast<size_t>(type)];
}

int64_t CDiscTypes::GetDiscCapacity(int type, int64_t size) const {
    // The size is in bytes and rounds down to whole blocks; a size of 0 or less asks for the
    // cached maximum. The result is in bytes again, a whole number of blocks.
    const int64_t blocks = size > 0 ? size / BLOCK_SIZE : -1;
    return GetDiscCapacityInBlocks(type, blocks) * BLOCK_SIZE;
}

// Compares the size with the BD-R capacity at each nominal size, largest first: above the quad
// size's capacity gives 3, above the triple's 2, above the dual's 1, else 0. If BD-R is not
// writable or the engine gives no capacity, every capacity is 0 and any positive size gives 3.
int CDiscTypes::blurayLayers(int64_t size) const {
    if (size > GetDiscCapacity(TYPE_BD_R, BLURAY_QUAD_BYTES)) return 3;
    if (size > GetDiscCapacity(TYPE_BD_R, BLURAY_TRIPLE_BYTES)) return 2;
    if (size > GetDiscCapacity(TYPE_BD_R, BLURAY_DUAL_BYTES)) return 1;
    return 0;
}

int CDiscTypes::GetDiscGroupForSize(int type, int64_t size) const {
    switch (GetDiscTypeCategory(type)) {
    case CATEGORY_CD:
        return GROUP_CD;
    case CATEGORY_DVD:
        // A DVD larger than the cached DVD-R maximum goes to the DVD-DL group (3), otherwise to
        // the DVD group (1).
        return size > GetDiscCapacity(TYPE_DVD_R, -1) ? GROUP_DVD_DL : GROUP_DVD;
    case CATEGORY_BD:
        return GROUP_BD + blurayLayers(size);
    default:
        // HD DVD, and any type the engine gives no category, has no group here; -1 makes
        // GetDiscGroupShortName return the "unknown" name.
        return -1;
    }
}

CString CDiscTypes::GetDiscTypeNameForSize(int type, int64_t size) const {
    if (GetDiscTypeCategory(type) != CATEGORY_BD) return GetDiscTypeName(type);
    const int layers = blurayLayers(size);
    if (layers == 0) return GetDiscTypeName(type);
    // BD-R is the base name for every Blu-ray type except BD-ROM and BD-RE. Type 16 with two
    // layers gives "Blu-ray BD-RE XL TL".
    CString base = LocalizeText("disctype.bd-r", u"Blu-ray BD-R");
    if (type == TYPE_BD_ROM) base = LocalizeText("disctype.bd-rom", u"Blu-ray BD-ROM");
    if (type == TYPE_BD_RE) base = LocalizeText("disctype.bd-re", u"Blu-ray BD-RE");
    if (layers == 3) return base + u" " + LocalizeText("disctype.postfix.bd_XL_QL", u"XL QL");
    if (layers == 2) return base + u" " + LocalizeText("disctype.postfix.bd_XL_TL", u"XL TL");
    return base + u" " + LocalizeText("disctype.postfix.bd_DL", u"DL");
}

void CDiscTypes::GetWritableDiscTypes(std::vector<int>& types) const {
    // The output is cleared first, so the result holds only the writable types of a supported
    // category, in ORDER_KEYS order.
    types.clear();
    for (int type = 0; type < DISC_TYPE_COUNT; ++type) {
        if (IsDiscTypeWriteable(type) && IsDiscTypeCategorySupported(type)) types.push_back(type);
    }
    SortDiscTypes(types);
}
