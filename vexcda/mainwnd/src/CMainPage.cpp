/*
 * Ends a page by destroying its window, if it has one.
 */
#include "vexcda/mainwnd/CMainPage.h"

void CMainPage::EndPage() {
    if (GetSafeHwnd()) DestroyWindow();
}
