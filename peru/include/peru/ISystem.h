/*
 * One interface gathers what a program asks of the platform. Through IWorkerManager, it also takes
 * in the workers that its work loop runs. File and folder calls take and return IURI objects, and
 * uriToPath and pathToURI convert between those and platform path text. The work loop calls (run,
 * processNextMessage, processPendingMessage, postAction, exit) act on the thread that owns the
 * object. The sub-system registry keys objects by a type name, so code holding the single global
 * object can look them up.
 */
#pragma once
// The platform-neutral system object: paths and URIs, file and folder
// operations, temporary and unique files, the user's and the system's folders,
// machine information, a registry of named sub-systems, and the work loop that
// runs workers and posted actions on the thread that owns the object.
// One per process, from getGlobalObject<ISystem>().

#include <cstdint>

#include "peru/IWorkerManager.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

// These classes are only declared here. getOSVersion returns a COSVersionInfo by value and
// getLoopSignal a CCallbackSignal reference, so code that calls them must include those classes
// itself.
class CCallbackSignal;
class COSVersionInfo;
class IAction;
class IArray;
class ICopyFileProgessListener;
class ICopyLocalProgessListener;
class IEnum;
class IFileInformation;
class IFileTimes;
class IProcessorInformation;
class IURI;
class IWorkLoopListener;

// Deriving from IWorkerManager lets the same global object both schedule workers and run the loop
// that drives them.
class ISystem : public virtual IWorkerManager {
public:
    // Byte counts of the machine's memory.
    struct MemoryStatus {
        int64_t totalVirtual = 0;
        int64_t availableVirtual = 0;
        int64_t totalPhysical = 0;
        int64_t availablePhysical = 0;
    };

    virtual String getUserLanguage() = 0;
    virtual String getSystemLanguage() = 0;
    virtual String getComputerName() = 0;
    virtual uint32_t getCurrentProcessId() = 0;
    virtual COSVersionInfo getOSVersion() = 0;
    virtual MemoryStatus getMemoryStatus() = 0;
    virtual int32_t getProcessorCount() = 0;
    virtual P<IProcessorInformation> getProcessorInformation() = 0;
    virtual CCallbackSignal& getLoopSignal() = 0;
    virtual void openWithShell(const P<IURI>& uri) = 0;
    // Unregistering takes the object as well as the type name, and getSubSystems answers an
    // enumeration. So one type name may have more than one object registered under it.
    virtual void registerSubSystem(const String& typeName, IBase* object) = 0;
    virtual bool unregisterSubSystem(const String& typeName, IBase* object) = 0;
    virtual P<IBase> getSubSystem(const String& typeName) = 0;
    virtual P<IBase> findSubSystem(const String& typeName) = 0;
    virtual P<IEnum> getSubSystems(const String& typeName) = 0;
    virtual P<IURI> getExecutableURI() = 0;
    virtual P<IURI> getOpeningProgram(const P<IURI>& uri) = 0;
    virtual P<IURI> getLocalAppDataFolder() = 0;
    virtual P<IURI> getDesktopFolder() = 0;
    virtual P<IURI> getCurrentFolder() = 0;
    virtual String getUserName() = 0;
    virtual P<IURI> getUserFolder(int32_t folderKind) = 0;
    virtual P<IURI> getUserShellFolder(int32_t folderKind) = 0;
    virtual P<IURI> getWindowsFolder() = 0;
    virtual P<IURI> getTempFolder() = 0;
    virtual P<IURI> createTempFile(const String& prefix, const String& suffix) = 0;
    virtual void deleteTempFiles() = 0;
    virtual P<IURI> createUniqueFile(const P<IURI>& folder, const String& prefix, const String& suffix) = 0;
    virtual P<IURI> createTempFolder(const String& prefix, const String& suffix) = 0;
    virtual P<IURI> createUniqueFolder(const P<IURI>& folder, const String& prefix, const String& suffix) = 0;
    virtual String getLineSeparator() = 0;
    virtual bool exists(const P<IURI>& uri) = 0;
    virtual bool isFolder(const P<IURI>& uri) = 0;
    virtual int64_t getFileSize(const P<IURI>& uri) = 0;
    virtual P<IFileInformation> getFileInformation(const P<IURI>& uri) = 0;
    virtual bool waitForExclusiveAccess(const P<IURI>& uri, int32_t timeoutMs, int32_t intervalMs,
                                        bool mustExist) = 0;
    // moveFile and copyFile each come in two overloads, one taking a progress listener and one
    // without.
    virtual void moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                          ICopyFileProgessListener* listener) = 0;
    virtual void moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) = 0;
    virtual void moveFolder(const P<IURI>& source, const P<IURI>& target, bool overwrite) = 0;
    virtual void copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                          ICopyFileProgessListener* listener) = 0;
    virtual void copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) = 0;
    virtual P<IURI> makeLocalCopy(const P<IURI>& targetFolder, const P<IURI>& source,
                                  ICopyLocalProgessListener* listener) = 0;
    virtual bool deleteFile(const P<IURI>& uri) = 0;
    virtual bool recycleFile(const P<IURI>& uri) = 0;
    virtual bool deleteFolder(const P<IURI>& uri) = 0;
    virtual bool deleteFolderTree(const P<IURI>& uri) = 0;
    virtual bool recycleFolder(const P<IURI>& uri) = 0;
    virtual void createFolder(const P<IURI>& uri, bool failIfExists) = 0;
    virtual void createFolders(const P<IURI>& uri, bool failIfExists) = 0;
    virtual void run() = 0;
    virtual void processNextMessage() = 0;
    virtual bool processPendingMessage() = 0;
    // The action runs later on the thread that owns the system object, inside its work loop, not
    // on the caller's thread.
    virtual void postAction(const P<IAction>& action) = 0;
    virtual void exit() = 0;
    virtual bool isExiting() = 0;
    virtual void setResultValue(int32_t value) = 0;
    virtual int32_t getResultValue() = 0;
    virtual String uriToPath(const P<IURI>& uri, bool otherSchemesAsText) = 0;
    virtual P<IURI> pathToURI(const String& path) = 0;
    virtual bool isRelativePath(const String& path) = 0;
    virtual bool hasTouchInput() = 0;
    virtual void setTimerDriven(bool timerDriven) = 0;
    virtual void addWorkLoopListener(IWorkLoopListener* listener) = 0;
    virtual void addOwnedWorkLoopListener(IWorkLoopListener* listener) = 0;
    virtual bool removeWorkLoopListener(IWorkLoopListener* listener) = 0;
    // Lists of IDisplayInformation, IGraphicsAdapter and
    // INetworkAdapterInformation objects; empty when there are none.
    virtual P<IArray> getDisplayDevices() = 0;
    virtual P<IArray> getGraphicsAdapters() = 0;
    virtual P<IArray> getNetworkAdapters() = 0;
    virtual P<IFileTimes> createFileTimes(const P<IURI>& uri) = 0;
    virtual String makeValidFileName(const String& name, const String& replacement) = 0;
    virtual String makeValidPath(const String& path, const String& replacement, bool keepDriveColon) = 0;
    virtual bool setPowerRequest(uint32_t flags) = 0;
    virtual P<IURI> rebaseURI(const P<IURI>& uri, const P<IURI>& sourceFolder,
                              const P<IURI>& targetFolder) = 0;
    virtual bool isProcessDpiAware() = 0;
    virtual int32_t getProcessDpiAwareness() = 0;
};

// The process-wide system object is a win32::CSystem.
template <>
P<ISystem>& createGlobalObject<ISystem>(P<ISystem>& object);

} // namespace peru
