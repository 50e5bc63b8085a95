#pragma once
// The current UTC time as "YYYY-MM-DD hh:mm:ss", the form of the report
// log's "begin-time", "end-time" and entry times.

#include <string>

std::string GetUtcTimeText();
