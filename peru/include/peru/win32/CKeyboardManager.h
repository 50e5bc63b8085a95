#pragma once
// The keyboard manager: fixed tables between framework key codes, key names
// and Windows virtual-key codes, filled once by the constructor and only read
// afterwards, so every operation may run on any thread without a lock.
// Key state comes from the GUI layer's key-state source; without one (no
// display) every key is up.

#include "peru/CObject.h"
#include "peru/IKeyboardManager.h"
#include "peru/TSimpleHashTable.h"
#include "peru/win32/IWin32KeyboardManager.h"

namespace peru::win32 {

class CKeyboardManager : public CObject, public IWin32KeyboardManager, public IKeyboardManager {
public:
    // Whether the virtual key is down: at the time of the call when now is
    // true, else as of the input the calling thread has read.
    using KeyStateSource = bool (*)(int32_t virtualKey, bool now);

    CKeyboardManager();

    // Installed by the GUI layer when its toolkit starts; null removes it.
    static void setKeyStateSource(KeyStateSource source);

    bool isKeyDown(int32_t code) override;
    bool isAvailable() override;
    bool isKeyDownNow(int32_t code) override;
    String getKeyName(int32_t code) override;
    int32_t getKeyCode(const String& name) override;

    int32_t getKeyCodeOfVirtualKey(int32_t virtualKey) override;
    int32_t getVirtualKey(int32_t code) override;

private:
    void addNamedKey(int32_t code, int32_t virtualKey, const String& name);
    void addUnnamedKey(int32_t code, int32_t virtualKey);
    bool isVirtualKeyDown(int32_t code, bool now);

    TSimpleHashTable<int32_t, int32_t> m_virtualKeyOfCode;
    TSimpleHashTable<int32_t, int32_t> m_codeOfVirtualKey;
    TSimpleHashTable<int32_t, String> m_nameOfCode;
    TSimpleHashTable<String, int32_t> m_codeOfName;
};

} // namespace peru::win32
