// The toolkit's side of the crash and hang reporter: its alerts, progress dialog, web pages
// and pauses, and the entries it fills in the main window's and the start-up's tables.
#pragma once

struct LMainWindowServices;

// Makes the toolkit's alerts, progress dialog and web pages the reporter's user interface.
void LDebugReportUserInterfaceInstall();
// The run-lock test and its end, and the bug report's machine description and fault record.
void LDebugReportServicesSet(LMainWindowServices& services);
// "-crashhandler": starts the toolkit, then waits for the crash report and asks.
void LGtkDebugCrashHandlerBugReport();
