#pragma once
// The skin manager's error: no skin installed, or the skins folder missing.

#include <string>

#include "vexcda/services/CExceptionBase.h"

class CSkinManagerException : public CExceptionBase {
public:
    explicit CSkinManagerException(const std::string& message) : m_kind("CSkinManagerException") {
        SetMessage(message);
    }
    const std::string& GetKind() const { return m_kind; }

private:
    std::string m_kind;
};
