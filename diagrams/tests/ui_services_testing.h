// The main window's shell services for a window started inside a test or benchmark program:
// the parts that reach outside the process (the single-instance socket, the survey, the
// version checks, the hang detector) do nothing; the menu bar is built.
#pragma once

#include "llib/gui/mainwindow.h"

inline LMainWindowServices VGMainDialogServices()
{
    LMainWindowServices s = gLMainWindowServices;
    s.instanceAlreadyRunning = [](LMainWindow&) { return false; };
    s.listenerStart = [](LMainWindow&, const char*) {};
    s.listenerStop = [](LMainWindow&) {};
    s.checkOSVersion = [](LMainWindow&, bool) { return true; };
    s.surveyThenQuit = [](LMainWindow&) { return false; };
    s.hangDetectorInit = [](LMainWindow&) {};
    s.hangDetectorDestroy = [](LMainWindow&) {};
    s.utilDestroy = [](LMainWindow&) {};
    s.surveyRun = [](LMainWindow&) {};
    s.surveyReschedule = [](LMainWindow&, int) {};
    s.checkForVersionUpdate = [](LMainWindow&) {};
    s.recentFileListLoad = [](LMainWindow&) {};
    s.argumentRefused = [](LMainWindow&, const char*) {};
    return s;
}
