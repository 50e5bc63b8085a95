#pragma once
// The music genre names the user chooses from when naming a genre: the ID3v1
// list and its common extensions, 146 names in a fixed order.

#include "peru/IArray.h"
#include "peru/P.h"

namespace filetag {

// A new list of the names as string objects; the caller owns it.
peru::P<peru::IArray> getGenreNames();

} // namespace filetag
