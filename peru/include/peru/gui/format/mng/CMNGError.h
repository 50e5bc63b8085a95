#pragma once
// A failure reported by libmng while a PNG, JNG or MNG file is read, shown or
// written: title "MNG Error", libmng's text and its return code.

#include <cstdint>

#include "peru/CError.h"

namespace peru::gui::format::mng {

class CMNGError : public CError {
public:
    CMNGError(int32_t code, const String& message);

    int32_t getCode() const { return m_code; }

private:
    int32_t m_code;
};

}  // namespace peru::gui::format::mng
