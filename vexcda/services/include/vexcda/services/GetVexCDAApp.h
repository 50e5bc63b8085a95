#pragma once
// How every part of the program reaches the application object. The object
// registers itself when it is constructed and unregisters when it goes; the
// program has exactly one.

class CVexCDAApp;

// The application object; null only before it is constructed or after it is
// destroyed.
CVexCDAApp* GetVexCDAApp();

// Called by the application object's constructor (with itself) and its
// destructor (with null).
void SetVexCDAApp(CVexCDAApp* app);
