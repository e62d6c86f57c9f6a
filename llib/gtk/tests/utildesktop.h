// The desktop of the close-program sequence and the version checks replaced by a recorder for
// one case: pages opened, choice dialogs and alerts (with scripted answers), progress dialogs
// (their job runs at once), the survey wizard and the scheduler; the clock and settings of
// VGUsageScope.
#pragma once

#include <string>
#include <vector>

#include "../../qnv/tests/qnvtest.h"
#include "llib/gui/mainwindowutil.h"
#include "llib/unix/file.h"

struct VGScheduled {
    std::string name, program, argument;
    time_t when;
};

struct VGDesktop {
    std::vector<std::string> opened;
    std::vector<std::string> dialogs;  // titles
    std::vector<std::string> alerts;   // captions
    std::vector<VGScheduled> scheduled;
    std::vector<std::string> deleted;
    int answer = -1;      // of the choice dialog
    int alertAnswer = 2;  // of alerts
    int surveys = 0;
    bool surveyRunAgain = false;
    int progressRuns = 0;
};

inline VGDesktop& Desktop()
{
    static VGDesktop desktop;
    return desktop;
}

class VGDesktopScope : public VGUsageScope {
public:
    VGDesktopScope()
    {
        Desktop() = VGDesktop();
        saved = gLMainWindowUtilUI;
        gLMainWindowUtilUI.openWebPage = [](const char* url) {
            Desktop().opened.push_back(url);
            return true;
        };
        gLMainWindowUtilUI.dialogMenu = [](GtkWidget*, const char* title, const char*, const LFileDialogChoice*, int) {
            Desktop().dialogs.push_back(title);
            return Desktop().answer;
        };
        gLMainWindowUtilUI.alert = [](GtkWidget*, const char* caption, const char*, const char*, const char*) {
            Desktop().alerts.push_back(caption);
            return Desktop().alertAnswer;
        };
        gLMainWindowUtilUI.runProgress = [](GtkWidget*, const char*, LProcessResult (*job)(LProcessInterface&, void*),
                                            void* data) {
            ++Desktop().progressRuns;
            LProcessInterfaceVoid plain;
            return job(plain, data);
        };
        gLMainWindowUtilUI.surveyWizard = [] {
            ++Desktop().surveys;
            return Desktop().surveyRunAgain;
        };
        gLMainWindowUtilUI.scheduleAdd = [](const char* name, const char* program, const char* argument, time_t when) {
            Desktop().scheduled.push_back({name, program, argument, when});
            return true;
        };
        gLMainWindowUtilUI.scheduleDelete = [](const char* name) { Desktop().deleted.push_back(name); };
    }
    ~VGDesktopScope() { gLMainWindowUtilUI = saved; }
    VGDesktopScope(const VGDesktopScope&) = delete;
    VGDesktopScope& operator=(const VGDesktopScope&) = delete;

private:
    LMainWindowUtilUI saved;
};
