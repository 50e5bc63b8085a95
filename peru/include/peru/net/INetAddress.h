#pragma once
// The address of a peer on the network, as name resolvers answer it and
// connection factories take it. toString gives its usual text form.

#include "peru/IBase.h"

namespace peru::net {

class INetAddress : public virtual IBase {};

} // namespace peru::net
