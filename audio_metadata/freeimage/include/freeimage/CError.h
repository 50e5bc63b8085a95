#pragma once
// The only error the image library throws; its code is always 0 and its
// message names the picture. Details are in the reader's or writer's error
// text.

#include <stdexcept>
#include <string>

#include "freeimage/IError.h"

namespace freeimage {

class CError : public std::exception, public IError {
public:
    CError(int32_t code, std::string message) : m_code(code), m_message(std::move(message)) {}
    CError(const CError&) = default;
    CError& operator=(const CError&) = default;

    const char* what() const noexcept override { return m_message.c_str(); }
    void destroy() override { delete this; }
    int32_t getCode() const override { return m_code; }
    const char* getMessage() const override { return m_message.c_str(); }

private:
    int32_t m_code;
    std::string m_message;
};

} // namespace freeimage
