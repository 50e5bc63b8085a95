/*
 * Maps each Profile to one constant row of traits and offers lookups over that table. traitsOf
 * finds a profile's row and throws std::invalid_argument when the enum value has none.
 * profileByName needs an exact, case-sensitive match with a row's name, and profileByNumber
 * compares the enum's numeric value. Both return an empty optional when no row matches.
 * allProfiles lists the profiles in table order.
 */
#include "simdrive/Profile.h"

#include <array>
#include <stdexcept>

namespace simdrive {
namespace {

// Capacities are those of the common media: 80-minute CD (last possible
// lead-out start 79:59:74), 4.7 GB and 8.5 GB DVD, 25 GB BD-RE, 50 GB BD-R DL
// is made by passing a capacity to the template.
constexpr std::array<ProfileTraits, 15> kTraits{{
    {Profile::CdRom, "CD-ROM", Family::Cd, Recording::ReadOnly, false, 1, 359849, 1, 0, false},
    {Profile::CdR, "CD-R", Family::Cd, Recording::Sequential, false, 1, 359849, 1, 0, true},
    {Profile::CdRw, "CD-RW", Family::Cd, Recording::Sequential, true, 1, 359849, 1, 0, true},
    {Profile::DvdRom, "DVD-ROM", Family::Dvd, Recording::ReadOnly, false, 1, 2298496, 16, 0x0, false},
    {Profile::DvdMinusR, "DVD-R", Family::Dvd, Recording::Sequential, false, 1, 2298496, 16, 0x2, true},
    {Profile::DvdRam, "DVD-RAM", Family::Dvd, Recording::RandomAccess, true, 1, 2236704, 16, 0x1, false},
    {Profile::DvdMinusRwRestricted, "DVD-RW/RO", Family::Dvd, Recording::RandomAccess, true, 1, 2298496, 16, 0x3,
     true},
    {Profile::DvdMinusRwSequential, "DVD-RW", Family::Dvd, Recording::Sequential, true, 1, 2298496, 16, 0x3, true},
    {Profile::DvdMinusRDualLayer, "DVD-R/DL", Family::Dvd, Recording::Sequential, false, 2, 4171712, 16, 0x2, true},
    {Profile::DvdPlusRw, "DVD+RW", Family::Dvd, Recording::RandomAccess, true, 1, 2295104, 16, 0x9, false},
    {Profile::DvdPlusR, "DVD+R", Family::Dvd, Recording::Sequential, false, 1, 2295104, 16, 0xA, false},
    {Profile::DvdPlusRDualLayer, "DVD+R/DL", Family::Dvd, Recording::Sequential, false, 2, 4173824, 16, 0xE, false},
    {Profile::BdRom, "BD-ROM", Family::Bd, Recording::ReadOnly, false, 1, 12219392, 32, 0, false},
    {Profile::BdR, "BD-R", Family::Bd, Recording::Sequential, false, 1, 12219392, 32, 0, false},
    {Profile::BdRe, "BD-RE", Family::Bd, Recording::RandomAccess, true, 1, 12219392, 32, 0, false},
}};

}  // namespace

// Linear scan of the 15 rows. A Profile value with no row is an error rather than a default, so
// callers can rely on the returned reference pointing into the static table.
const ProfileTraits& traitsOf(Profile profile) {
    for (const auto& traits : kTraits)
        if (traits.profile == profile) return traits;
    throw std::invalid_argument("simdrive: unknown profile");
}

// Only the exact table strings match, e.g. "DVD+R/DL". Neither a differently cased name nor one
// without the slash is found.
std::optional<Profile> profileByName(std::string_view name) {
    for (const auto& traits : kTraits)
        if (name == traits.name) return traits.profile;
    return std::nullopt;
}

// Compares the enum's underlying value cast to 16 bits, so the number given must equal that value
// exactly.
std::optional<Profile> profileByNumber(uint16_t number) {
    for (const auto& traits : kTraits)
        if (static_cast<uint16_t>(traits.profile) == number) return traits.profile;
    return std::nullopt;
}

// Built on first call inside a function-local static, which C++ initializes once even under
// concurrent first calls. The order is that of kTraits.
const std::vector<Profile>& allProfiles() {
    static const std::vector<Profile> profiles = [] {
        std::vector<Profile> list;
        for (const auto& traits : kTraits) list.push_back(traits.profile);
        return list;
    }();
    return profiles;
}

}  // namespace simdrive
