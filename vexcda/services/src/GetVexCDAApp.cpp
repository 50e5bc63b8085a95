/*
 * Holds the application object pointer in an atomic. The release store and acquire load let
 * another thread see an object that was fully set up before it was published.
 */
#include "vexcda/services/GetVexCDAApp.h"

#include <atomic>

namespace {
std::atomic<CVexCDAApp*> theApp{nullptr};
} // namespace

CVexCDAApp* GetVexCDAApp() { return theApp.load(std::memory_order_acquire); }

void SetVexCDAApp(CVexCDAApp* app) { theApp.store(app, std::memory_order_release); }
