#pragma once
// The error that the program's wx code throws for toolkit-level failures; its
// title is the general error's "Error".

#include <wx/string.h>

#include "peru/CError.h"

namespace wxutil {

class CWXError : public peru::CError {
public:
    explicit CWXError(const wxString& message);
    CWXError(const CWXError& other) = default;
    ~CWXError() override;

    peru::P<peru::CException> clone() const override;
    const wxString& getWxMessage() const { return m_wxMessage; }

private:
    wxString m_wxMessage;
};

} // namespace wxutil
