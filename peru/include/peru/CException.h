#pragma once
// The base of every error: a standard exception that is also a framework
// object and carries a title (what kind of error) and a message (what
// happened). Errors are thrown by value and caught by reference.

#include <exception>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CException : public std::exception, public CObject {
public:
    CException(const String& message, const String& title);
    CException(const CException& other) = default;
    ~CException() override;

    // The message as a zero-terminated code-page text. The pointer stays valid
    // until the same thread calls what() again.
    const char* what() const noexcept override;
    virtual String getTitle() const;
    virtual String getMessage() const;
    // A plain CException with the same texts; the concrete class is not kept.
    virtual P<CException> clone() const;

protected:
    void setTitle(const String& title) { m_title = title; }
    void setMessage(const String& message) { m_message = message; }

private:
    String m_title;
    String m_message;
};

} // namespace peru
