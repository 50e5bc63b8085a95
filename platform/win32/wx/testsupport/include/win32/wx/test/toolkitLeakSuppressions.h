#pragma once
// The one-time allocations GTK, D-Bus and fontconfig keep until exit: not
// leaks of ours, and ours are still reported. A program that starts
// wxWidgets under the leak checker answers __lsan_default_suppressions
// with this text.

namespace win32::wx::test {

inline const char* toolkitLeakSuppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libfontconfig.so\n"
           "leak:libwx_gtk3u\n";
}

} // namespace win32::wx::test
