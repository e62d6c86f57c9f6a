// The main window's utilities at exit: run time, the close-program sequence (long-term and
// first-exit thank-you pages, the scheduled survey, the rate-it dialog), the like survey and its
// comment report, and the feedback page. Main thread only.
#pragma once

#include <ctime>

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

struct _GtkWidget;
struct LFileDialogChoice;
struct LMainWindowServices;
class LMainWindowUtilBase;
class LWizard;

// What the sequence asks of the desktop; tests replace entries (null restores the toolkit's).
struct LMainWindowUtilUI {
    bool (*openWebPage)(const char* address) = nullptr;
    // A choice dialog: the chosen id, -1 when it was dismissed.
    int (*dialogMenu)(_GtkWidget* parent, const char* title, const char* heading, const LFileDialogChoice* choices,
                      int count) = nullptr;
    // An alert: 1 for the first button, 2 for the second.
    int (*alert)(_GtkWidget* parent, const char* caption, const char* text, const char* button1,
                 const char* button2) = nullptr;
    LProcessResult (*runProgress)(_GtkWidget* parent, const char* title,
                                  LProcessResult (*job)(LProcessInterface&, void*), void* data) = nullptr;
    // The like survey's wizard: true when the user asked to run the program now.
    bool (*surveyWizard)() = nullptr;
    bool (*scheduleAdd)(const char* name, const char* program, const char* argument, time_t when) = nullptr;
    void (*scheduleDelete)(const char* name) = nullptr;
    // Told when the survey's wizard is up (tests drive it from here).
    void (*surveyShown)(LWizard& wizard) = nullptr;
};
extern LMainWindowUtilUI gLMainWindowUtilUI;

// These go through gLMainWindowUtilUI, else the toolkit.
[[nodiscard]] bool LMainWindowUtilOpenWebPage(const char* address);
int LMainWindowUtilDialogMenu(_GtkWidget* parent, const char* title, const char* heading,
                              const LFileDialogChoice* choices, int count);
int LMainWindowUtilAlert(_GtkWidget* parent, const char* caption, const char* text, const char* button1,
                         const char* button2);
[[nodiscard]] LProcessResult LMainWindowUtilRunProgress(_GtkWidget* parent, const char* title,
                                          LProcessResult (*job)(LProcessInterface&, void*), void* data);

// The tracked addresses are at most this long.
constexpr int kLMainWindowUtilURLMax = 8193;

// The close-program sequence itself is LMainWindowUtilBase's (llib/gui/mainwindow.h). The
// thank-you pages and the report receiver are on the main web host.

// The survey launch at start-up; true: the program ends now.
[[nodiscard]] bool RunApplicationSurveyThenQuit(bool& surveyed);
// The like survey; true when the user asked to run the program now.
[[nodiscard]] bool LApplicationLikeSurvey();
// The like-it page, the report body of a comment, and its post (a comment of 10 characters or
// fewer is not sent; false then, or when the post failed).
void LRateProgramLikeItWebpageShow();
void LRateDislikeCommentReportBody(LStringLongTemplate<char>& body, const char* comment);
[[nodiscard]] bool LRateDislikeCommentSendReport(const char* comment);

// The entries of the main window that this part serves.
void LMainWindowUtilServicesSet(LMainWindowServices& services);
