#pragma once
// A source that a capture's own thread reads from, in place of an audio
// callback that pushes the samples.

#include "peru/IBase.h"
#include "CByteRing.h"

namespace peru::media {

class IAudioCaptureSource : public virtual IBase {
public:
    enum class State {
        Ready,    // more is there at once: ask again right after delivering
        Waiting,  // nothing more for now
        Ended,    // the source has nothing more
    };

    // Puts what it has now into the ring, as far as it fits.
    virtual State produce(CByteRing& ring) = 0;
};

} // namespace peru::media
