#pragma once
// The internet helper (libcrv_inet2.so): product messages, menu entries, web
// targets and problem reports for the program. This one works locally: it
// has no in-app messages and no channels, answers the support check with 8
// ("go on with the report") and "sends" a problem report by writing it,
// with the files added to it, as a zip archive into its log folder. Nothing
// goes over the network.
//
// Wide texts are UTF-16. Texts the helper returns are freed with
// cinet_FreeString or cinet_FreeWideString.

#include <cstdint>

extern "C" {

typedef struct cinet_Helper cinet_Helper;

// A helper for the product; logFolder is where reports land (created when
// missing). Null when logFolder is null or empty.
cinet_Helper* cinet_Init(const char16_t* productName, const char16_t* version, const char16_t* language,
                         const char16_t* logFolder);
void cinet_Shutdown(cinet_Helper* helper);

// 1: the program is to close; 8: go on with the program's own report.
int32_t cinet_CanContactSupport(cinet_Helper* helper);
// The problem report file the next send takes; 0 on success.
int32_t cinet_ProblemReportSetReport(cinet_Helper* helper, const char16_t* path);
// A file to attach to the next report; 0 on success, 2 for a missing file.
int32_t cinet_ProblemReportAddFile(cinet_Helper* helper, const char16_t* path);
// Writes "problemreport_NNNN.zip" (the lowest free number from 1 to 9999)
// into the log folder with the report and the added files, then forgets
// them; 0 on success, 2 without a report, 3 when the archive cannot be
// written.
int32_t cinet_ProblemReportSend(cinet_Helper* helper);

// The display form of a version: the text itself.
char16_t* cinet_GetProductDisplayVersion(cinet_Helper* helper, const char16_t* version);
char16_t* cinet_GetLogFolder(cinet_Helper* helper);
int32_t cinet_StartAllChecks(cinet_Helper* helper, int32_t kind);
int32_t cinet_SetProductLang(cinet_Helper* helper, const char16_t* language);

int32_t cinet_GetInAppMessageCount(cinet_Helper* helper);
int32_t cinet_GetInAppMessageType(cinet_Helper* helper, int32_t index);
char16_t* cinet_GetInAppMessageText(cinet_Helper* helper, int32_t index);
char16_t* cinet_GetInAppMessageName(cinet_Helper* helper, int32_t index);
int32_t cinet_ProcessInAppMessage(cinet_Helper* helper, int32_t index);
int32_t cinet_ChannelsGetCount(cinet_Helper* helper);
int32_t cinet_ChannelsGetEnabled(cinet_Helper* helper, const char16_t* channel);
// The menu text of an item id; null for ids the helper does not offer. The
// local helper offers 9 ("Contact support") only.
char16_t* cinet_GetMenuItemsTextByMenuID(cinet_Helper* helper, int32_t id);
int32_t cinet_ProcessMenuItem(cinet_Helper* helper, int32_t id);
// The web address of a link target from the local link table, read at
// cinet_Init from "links.conf" in $XDG_CONFIG_HOME/corvane/crv_inet2/
// (~/.config when unset): lines "target=address", "#" starts a comment. A
// "%s" in the address takes the argument, percent-encoded. Null for targets
// the table does not name.
char* cinet_MakeLinkTargetURLFromTarget(cinet_Helper* helper, const char* target, const char* argument);

void cinet_FreeString(char* text);
void cinet_FreeWideString(char16_t* text);
}
