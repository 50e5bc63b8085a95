#pragma once
// The application's internet helper: it starts the helper library for the
// product and hands out its manager. The local helper writes problem
// reports into its log folder and never contacts anyone.

#include <mfc/CString.h>

class CCrvInetManager;

class CCrvInetHelper {
public:
    CCrvInetHelper() = default;
    ~CCrvInetHelper();
    CCrvInetHelper(const CCrvInetHelper&) = delete;
    CCrvInetHelper& operator=(const CCrvInetHelper&) = delete;

    // Starts the helper; false (and no manager) when it refuses.
    bool init(const CString& productName, const CString& version, const CString& language,
              const CString& logFolder);
    // Gives up the manager; the helper ends with the manager's last reference.
    void Shutdown();
    // The manager with one reference for the caller, or null.
    CCrvInetManager* GetManager() const;
    // Puts a manager in place (tests); takes the caller's reference.
    void SetManager(CCrvInetManager* manager);
    // Whether the helper offers the menu item (9: contact support); true
    // without a manager.
    bool hasMenuItem(int id) const;

private:
    CCrvInetManager* m_manager = nullptr;
};
