/*
 * An error carrying libmng's return code beside its message text.
 */
#include "peru/gui/format/mng/CMNGError.h"

namespace peru::gui::format::mng {

CMNGError::CMNGError(int32_t code, const String& message)
    : CError(message, "MNG Error"), m_code(code) {}

}  // namespace peru::gui::format::mng
