#pragma once
// The error of the audio layer: a device or a format it cannot serve.

#include "peru/CException.h"

namespace peru::media {

class CMediaException : public CException {
public:
    explicit CMediaException(const String& message, const String& title = String("Media Exception"));
    CMediaException(const CMediaException& other) = default;
};

} // namespace peru::media
