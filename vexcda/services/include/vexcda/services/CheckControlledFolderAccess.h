#pragma once
// Whether a protection of the user's folders blocks the program: 0 off,
// 1 on with the program allowed, 2 on without, 3 unknown. Linux has no such
// facility: always 0, with a line in the report log saying so.

class CProblemReportDocument;

int CheckControlledFolderAccess(CProblemReportDocument* reportLog);
