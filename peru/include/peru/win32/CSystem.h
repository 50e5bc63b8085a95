#pragma once
// The process-wide system object (getGlobalObject<ISystem>()). It owns the
// thread it is constructed on: its work loop runs registered workers, posted
// actions and the thread's window messages there, driven by a 100 ms window
// timer. Its other operations are spread over several source files by topic.
// The worker list is its own rather than a CWorkerManager base: that class
// holds IWorkerManager as a non-virtual base, which would make the system's
// IWorkerManager ambiguous.

#include <atomic>
#include <cstdint>

#include <win32/types.h>
#include <win32/winuser.h>

#include "peru/CCallbackSignal.h"
#include "peru/CObject.h"
#include "peru/CWorkerManager.h"
#include "peru/IMutex.h"
#include "peru/P.h"
#include "peru/TFrailArray.h"
#include "peru/win32/CWindowTimer.h"
#include "peru/win32/IWin32System.h"
#include "peru/win32/IWin32SystemMessageHandler.h"

namespace peru {
class CArray;
class CPartitionedBucket;
class IPathes;
} // namespace peru

namespace peru::win32 {

class CFileSystem;
class CMessageWindow;

class CSystem : public CObject, public IWin32System, public CWindowTimer::ITimerListener {
public:
    // The message posted to the system's window to wake a thread waiting for
    // a message when exit is requested.
    static constexpr UINT EXIT_WAKE_MESSAGE = 1357;
    // Timer period without a wish of the workers, and the shortest period.
    static constexpr int32_t DEFAULT_TIMER_PERIOD = 100;
    static constexpr int32_t MINIMUM_TIMER_PERIOD = 20;

    CSystem();
    ~CSystem() override;

    // The window timer's period for a work interval: 0 gives 100 ms, values
    // below 20 give 20 ms.
    static int32_t timerPeriodFor(int32_t interval);

    // IWorker face: one work step; the interval and managers of the internal
    // worker manager.
    void doWork() override;
    int getInterval() override;
    void addManager(IWorkerManager* manager) override;
    void removeManager(IWorkerManager* manager) override;

    // IWorkerManager face: the system's own worker list, under the mutex.
    void addWorker(IWorker* worker) override;
    void addWorker(const P<IWorker>& worker) override;
    void removeWorker(IWorker* worker) override;
    void workerChanged(IWorker* worker) override;

    void onTimer(CWindowTimer* timer) override;

    // Offers the message to the handlers, last registered first; true when
    // one consumed it.
    virtual bool dispatchSystemMessage(MSG* message);
    void addSystemMessageHandler(IWin32SystemMessageHandler* handler);
    bool removeSystemMessageHandler(IWin32SystemMessageHandler* handler);

    // Machine, user and OS information.
    String getUserLanguage() override;
    String getSystemLanguage() override;
    String getComputerName() override;
    uint32_t getCurrentProcessId() override;
    COSVersionInfo getOSVersion() override;
    MemoryStatus getMemoryStatus() override;
    int32_t getProcessorCount() override;
    P<IProcessorInformation> getProcessorInformation() override;
    String getUserName() override;
    bool hasTouchInput() override;
    P<IArray> getDisplayDevices() override;
    P<IArray> getGraphicsAdapters() override;
    P<IArray> getNetworkAdapters() override;
    bool setPowerRequest(uint32_t flags) override;
    bool isProcessDpiAware() override;
    int32_t getProcessDpiAwareness() override;

    // Work loop.
    CCallbackSignal& getLoopSignal() override;
    void run() override;
    void processNextMessage() override;
    bool processPendingMessage() override;
    void postAction(const P<IAction>& action) override;
    void exit() override;
    bool isExiting() override;
    void setTimerDriven(bool timerDriven) override;
    void addWorkLoopListener(IWorkLoopListener* listener) override;
    void addOwnedWorkLoopListener(IWorkLoopListener* listener) override;
    bool removeWorkLoopListener(IWorkLoopListener* listener) override;

    // Sub-system registry and small accessors.
    void registerSubSystem(const String& typeName, IBase* object) override;
    bool unregisterSubSystem(const String& typeName, IBase* object) override;
    P<IBase> getSubSystem(const String& typeName) override;
    P<IBase> findSubSystem(const String& typeName) override;
    P<IEnum> getSubSystems(const String& typeName) override;
    String getLineSeparator() override;
    void setResultValue(int32_t value) override;
    int32_t getResultValue() override;

    // Folders.
    P<IURI> getExecutableURI() override;
    P<IURI> getLocalAppDataFolder() override;
    P<IURI> getDesktopFolder() override;
    P<IURI> getCurrentFolder() override;
    P<IURI> getUserFolder(int32_t folderKind) override;
    P<IURI> getUserShellFolder(int32_t folderKind) override;
    P<IURI> getWindowsFolder() override;
    P<IURI> getTempFolder() override;

    // File and folder operations.
    void openWithShell(const P<IURI>& uri) override;
    P<IURI> getOpeningProgram(const P<IURI>& uri) override;
    bool exists(const P<IURI>& uri) override;
    bool isFolder(const P<IURI>& uri) override;
    int64_t getFileSize(const P<IURI>& uri) override;
    P<IFileInformation> getFileInformation(const P<IURI>& uri) override;
    bool waitForExclusiveAccess(const P<IURI>& uri, int32_t timeoutMs, int32_t intervalMs,
                                bool mustExist) override;
    void moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                  ICopyFileProgessListener* listener) override;
    void moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) override;
    void moveFolder(const P<IURI>& source, const P<IURI>& target, bool overwrite) override;
    void copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                  ICopyFileProgessListener* listener) override;
    void copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) override;
    bool deleteFile(const P<IURI>& uri) override;
    bool recycleFile(const P<IURI>& uri) override;
    bool deleteFolder(const P<IURI>& uri) override;
    bool deleteFolderTree(const P<IURI>& uri) override;
    bool recycleFolder(const P<IURI>& uri) override;
    void createFolder(const P<IURI>& uri, bool failIfExists) override;
    void createFolders(const P<IURI>& uri, bool failIfExists) override;
    String uriToPath(const P<IURI>& uri, bool otherSchemesAsText) override;
    P<IURI> pathToURI(const String& path) override;
    bool isRelativePath(const String& path) override;
    P<IFileTimes> createFileTimes(const P<IURI>& uri) override;
    P<IURI> rebaseURI(const P<IURI>& uri, const P<IURI>& sourceFolder, const P<IURI>& targetFolder) override;

    // Temporary files, unique names and local copies.
    P<IURI> createTempFile(const String& prefix, const String& suffix) override;
    void deleteTempFiles() override;
    P<IURI> createUniqueFile(const P<IURI>& folder, const String& prefix, const String& suffix) override;
    P<IURI> createTempFolder(const String& prefix, const String& suffix) override;
    P<IURI> createUniqueFolder(const P<IURI>& folder, const String& prefix, const String& suffix) override;
    P<IURI> makeLocalCopy(const P<IURI>& targetFolder, const P<IURI>& source,
                          ICopyLocalProgessListener* listener) override;
    String makeValidFileName(const String& name, const String& replacement) override;
    String makeValidPath(const String& path, const String& replacement, bool keepDriveColon) override;

    // IWin32System.
    uint32_t getDllVersion(const String& libraryName) override;
    uint32_t getShell32Version() override;
    uint32_t getShlwapiVersion() override;
    uint32_t getComctl32Version() override;
    bool isShell32VersionAtLeast(int32_t major, int32_t minor) override;
    bool isShlwapiVersionAtLeast(int32_t major, int32_t minor) override;
    bool isComctl32VersionAtLeast(int32_t major, int32_t minor) override;
    LPITEMIDLIST splitItemIDList(LPCITEMIDLIST list, LPITEMIDLIST* lastItem) override;
    void* bindToParent(LPCITEMIDLIST list, REFIID interfaceId, LPCITEMIDLIST* lastItem) override;
    void* bindToObject(LPCITEMIDLIST list, REFIID interfaceId) override;
    void* getUIObjectOf(LPCITEMIDLIST list, REFIID interfaceId, HWND window) override;
    LPITEMIDLIST resolveShellLink(LPCITEMIDLIST list, bool returnCopyIfNotALink) override;
    IShellFolder* getShellDesktop() override;
    String getItemIDListPath(LPCITEMIDLIST list, bool resolveLinks) override;
    P<IURI> getItemIDListURI(LPCITEMIDLIST list, bool resolveLinks) override;
    LPITEMIDLIST cloneItemIDList(LPCITEMIDLIST list) override;
    void freeShellMemory(void* memory) override;
    void* allocShellMemory(uint32_t size) override;
    bool isNT() override;
    bool isWin98Or2000OrLater() override;
    bool isMeOr2000OrLater() override;
    bool isWin2000OrLater() override;
    bool isXPFamily() override;
    bool isXPOrLater() override;
    bool isVistaOrLater() override;
    bool isWin7OrLater() override;
    bool isWin8OrLater() override;
    P<IURI> getSpecialFolderURI(int32_t csidl) override;
    bool isRecycleBin(const P<IURI>& uri) override;

    // The greatest common divisor of the workers' non-zero intervals.
    int32_t getWorkerListInterval();

private:
    // Recomputes the worker list's interval and sets the timer period again;
    // the mutex is held.
    void updateIntervalLocked();
    // The window and timer of the timer-driven mode; the mutex is held.
    void createTimerLocked();
    void releaseTimerLocked();
    // Translates and dispatches a message no system-message handler consumed.
    void handleMessage(MSG& message);
    bool hasIdleCallbacksLocked() const;
    void waitAndHandleOneMessage();
    ISystem* systemFace() { return this; }

    P<IPathes> m_pathes;
    P<CFileSystem> m_fileSystem; // the local file system of "file" URIs
    bool m_timerDriven = true;                         // guarded by m_mutex
    P<CWindowTimer> m_windowTimer;                     // guarded by m_mutex
    P<CWorkerManager> m_internalWorkerManager;         // guarded by m_mutex
    TFrailArray<IWin32SystemMessageHandler> m_systemMessageHandlers;
    TFrailArray<IWorkLoopListener> m_workLoopListeners;
    P<CMessageWindow> m_messageWindow;                 // guarded by m_mutex
    int32_t m_shell32Version = -1;
    int32_t m_shlwapiVersion = -1;
    int32_t m_comctl32Version = -1;
    P<IMutex> m_mutex;
    P<CPartitionedBucket> m_subSystems;               // guarded by m_mutex
    std::atomic<bool> m_exitRequested{false};
    int32_t m_resultValue = 0;                         // guarded by m_mutex
    P<CArray> m_actions;                               // guarded by m_mutex
    P<CArray> m_tempFiles;                             // guarded by m_mutex
    P<IURI> m_executableURI;
    String m_lineSeparator;
    // The thread that constructed the system and owns its loop.
    DWORD m_threadId = 0;
    CCallbackSignal m_loopSignal;
    TFrailArray<IWorker> m_workers;                    // guarded by m_mutex
    int32_t m_workerListInterval = 0;                  // guarded by m_mutex
};

} // namespace peru::win32
