#pragma once
// The ATL module of the program: its termination at exit has nothing to
// release here.

class CComModule {
public:
    void Term() {}
};

using CAtlModule = CComModule;
