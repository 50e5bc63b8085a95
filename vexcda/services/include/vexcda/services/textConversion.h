#pragma once
// Wide program text (UTF-16) to and from UTF-8 and the framework's strings,
// for the edges where the program's texts meet files, XML and the framework.

#include <string>

#include <mfc/CString.h>

#include "peru/String.h"

std::string ToUtf8(const CString& text);
CString FromUtf8(const std::string& text);
peru::String ToPeruString(const CString& text);
CString FromPeruString(const peru::String& text);
