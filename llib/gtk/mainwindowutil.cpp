// The close-program sequence, the rate-it dialog, the like survey and the feedback page.
#include "llib/gui/mainwindowutil.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>

#include "llib/gen/datetime.h"
#include "llib/gen/locale.h"
#include "llib/gen/scheduler.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringshort.h"
#include "llib/gen/stringtools.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/application.h"
#include "llib/gtk/choicelink.h"
#include "llib/gtk/editview.h"
#include "llib/gtk/filepanel.h"
#include "llib/gtk/openwebpage.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/wizard.h"
#include "llib/gui/aboutbox.h"
#include "llib/gui/helplinks.h"
#include "llib/gui/mainwindow.h"
#include "llib/net/http.h"
#include "llib/qnv/helppages.h"
#include "llib/qnv/usagestats.h"
#include "llib/qnv/webaddresses.h"

LMainWindowUtilUI gLMainWindowUtilUI;

namespace {
LGtkFileUserInterface& LUtilPanels();
}  // namespace

bool LMainWindowUtilOpenWebPage(const char* address)
{
    return gLMainWindowUtilUI.openWebPage ? gLMainWindowUtilUI.openWebPage(address) : LOpenWebPage(address);
}

int LMainWindowUtilDialogMenu(GtkWidget* parent, const char* title, const char* heading,
                              const LFileDialogChoice* choices, int count)
{
    if (gLMainWindowUtilUI.dialogMenu) return gLMainWindowUtilUI.dialogMenu(parent, title, heading, choices, count);
    return LUtilPanels().RunDialogMenu(parent, title, heading, nullptr, choices, count);
}

int LMainWindowUtilAlert(GtkWidget* parent, const char* caption, const char* text, const char* button1,
                         const char* button2)
{
    if (gLMainWindowUtilUI.alert) return gLMainWindowUtilUI.alert(parent, caption, text, button1, button2);
    LAlert alert(parent, text, caption);
    LAlert::CopyText(alert.button1Text, button1);
    LAlert::CopyText(alert.button2Text, button2 ? button2 : "");
    return alert._Run() == 1 ? 1 : 2;
}

LProcessResult LMainWindowUtilRunProgress(GtkWidget* parent, const char* title,
                                          LProcessResult (*job)(LProcessInterface&, void*), void* data)
{
    if (gLMainWindowUtilUI.runProgress) return gLMainWindowUtilUI.runProgress(parent, title, job, data);
    return LUtilPanels().RunProgressDialog(parent, title, job, data);
}

namespace {

LGtkFileUserInterface& LUtilPanels()
{
    static LGtkFileUserInterface panels;
    return panels;
}

void LUtilScheduleDelete(const char* name)
{
    if (gLMainWindowUtilUI.scheduleDelete) {
        gLMainWindowUtilUI.scheduleDelete(name);
        return;
    }
    LScheduler().Delete(name);
}

bool LUtilScheduleAdd(const char* name, const char* argument, time_t when)
{
    const char* program = gargc > 0 && gargv && gargv[0] ? gargv[0] : "";
    if (gLMainWindowUtilUI.scheduleAdd) return gLMainWindowUtilUI.scheduleAdd(name, program, argument, when);
    return LScheduler().Add(name, program, argument, LDateTime(when));
}

// A text setting is set when it is non-empty and does not begin with "0".
bool LUtilSettingIsSet(const char* section, const char* name)
{
    char value[260];
    (void)LUserSettingGetString(section, name, "", value);
    return value[0] && value[0] != '0';
}

void LUtilSetInt(const char* section, const char* name, long value)
{
    char text[32];
    snprintf(text, sizeof text, "%ld", value);
    (void)LUserSettingSetString(section, name, text);
}

void LUtilPut(LFixedLengthStringWriterTemplate<char>& writer, const char* text)
{
    for (; *text; ++text) writer.Put(*text);
}

// The default mail account's address is not known here: no "email=" is sent.
const char* LUtilMailAddress() { return ""; }

// The thank-you pages: the path, the tracking parameters and what the caller adds.
void LUtilTrackedPage(char* out, const char* path)
{
    if (!LQNVMakeWebAddress(out, kLMainWindowUtilURLMax + 1, kLQNVHostMainWeb, path, nullptr)) out[0] = 0;
}

// A thank-you page: the path, the common and the usage parameters, then extra.
void LUtilOpenThanksPage(const char* path, const char* extra)
{
    char url[kLMainWindowUtilURLMax + 1];
    LUtilTrackedPage(url, path);
    if (!url[0]) return;
    {
        const uint64_t used = strlen(url);
        LFixedLengthStringWriterTemplate<char> writer(url + used, kLMainWindowUtilURLMax - used);
        LTrackingParametersAppendCommon(writer);
        LTrackingParametersAppendUsage(writer);
        LUtilPut(writer, extra);
    }
    (void)LMainWindowUtilOpenWebPage(url);
}

}  // namespace

// --- The destroy step and the sequence ---

void LMainWindowUtilBase::EvMainWindowUtilBaseDestroy(GtkWidget*)
{
    if (tStartTime > 0) {
        const double elapsed = difftime(LQNVNow(), tStartTime);
        if (LUserSettingGet<long>("Settings", "FirstRunDurationSeconds", 0) == 0)
            LUtilSetInt("Settings", "FirstRunDurationSeconds", long(elapsed));
        LUtilSetInt("Settings", "MinutesRunSinceLastInstall",
                    LUserSettingGet<long>("Settings", "MinutesRunSinceLastInstall", 0) + long((elapsed + 30) / 60));
    }
    if (!bSkipCloseProgramSequence) MainWindowCloseProgramSequence(nullptr);
    (void)LOptionsCountSave();
}

void LMainWindowUtilBase::MainWindowCloseProgramSequence(GtkWidget* parent)
{
    (void)TrackingCheckLongTerm();
    FirstExitAfterInstallCheck();
    if (LUtilSettingIsSet("Software", "ShowSurvey")) {
        (void)LUserSettingDeleteItem("Software", "ShowSurvey");
        (void)LUserSettingSetString("Software", "ShowSurveyNow", "1");
        (void)LApplicationLikeSurvey();
    } else {
        CheckRateIt(parent);
    }
}

bool LMainWindowUtilBase::TrackingCheckLongTerm()
{
    const int stored = LUserSettingGet<int>("Settings", "LongTermDays", 0);
    if (stored > 364) return false;
    int days = 0;
    if (!LAppGetDaysSinceFirstInstalled(days)) return false;
    if (days < 180) return false;
    if (stored >= 180 && days < 365) return false;
    char extra[64];
    snprintf(extra, sizeof extra, "&days=%d&runs=%d", days, LUserSettingGet<int>("Settings", "Runs", 0) + 1);
    LUtilOpenThanksPage("/software/thanksforusing.html", extra);
    LUtilSetInt("Settings", "LongTermDays", days);
    return true;
}

void LMainWindowUtilBase::FirstExitAfterInstallCheck()
{
    if (LUtilSettingIsSet("Settings", "Thanks")) return;
    (void)LUserSettingSetString("Settings", "Thanks", "1");
    LStringLongTemplate<char> refData;
    LStringLongTemplate<char> extra;
    if (LQNVRefDataGetURIEncoded(refData)) {
        extra.Append("&refdata=");
        extra.Append(refData);
    }
    LUtilOpenThanksPage("/software/thanks.html", extra.GetBuffer());
    const int32_t now = int32_t(LQNVNow());
    const int64_t age = int64_t(now) - int64_t(LDateTime::GetBuildDate());
    const int32_t divisor = age >= 1814400 ? 10 : 2;
    if (now % divisor != 0) return;
    const int32_t q = now / divisor;
    time_t due = now;
    if (q % 2 == 0) {
        due += 45;
        (void)LUserSettingSetString("Software", "ShowSurveyNow", "1");
    } else {
        due += 172800;
    }
    (void)LUtilScheduleAdd("LikeSurvey", "-surveysched", due);
}

void LMainWindowUtilBase::CheckRateIt(GtkWidget* parent)
{
    const int runs = LUserSettingGet<int>("Settings", "Runs", 0) + 1;
    LUtilSetInt("Settings", "Runs", runs);
    LUtilSetInt("Settings", "RunsSinceLastInstall", LUserSettingGet<long>("Settings", "RunsSinceLastInstall", 0) + 1);
    if (runs == 10) RateItDialogOpen(parent);
}

void LMainWindowUtilBase::RateItDialogOpen(GtkWidget* parent)
{
    static const LFileDialogChoice choices[] = {
        {5000, "I Love It", "This is a really good program"},
        {5001, "It's OK", "This is an acceptable program"},
        {5002, "It Needs Work", "It is usable but could be improved"},
        {5003, "I Hate It", "If you don't like Vellumgraph"},
    };
    const int command = LMainWindowUtilDialogMenu(parent, "Rate Vellumgraph", "Enjoying Vellumgraph?", choices, 4);
    if (command < 5000 || command > 5003) return;
    char ref[260], svar[260], installedBy[260], iid[260];
    (void)LUserSettingGetString("Software", "Ref", "", ref);
    (void)LUserSettingGetString("Software", "SVar", "", svar);
    (void)LUserSettingGetString("Software", "InstalledBy", "dl", installedBy);
    (void)LUserSettingGetString("Software", "IID", "", iid);
    const char* email = LUtilMailAddress();
    char url[kLMainWindowUtilURLMax + 1];
    LUtilTrackedPage(url, "/software/rateit.html");
    if (!url[0]) return;
    const uint64_t used = strlen(url);
    LFixedLengthStringWriterTemplate<char> writer(url + used, kLMainWindowUtilURLMax - used);
    (void)sprintf(writer,
                  "?software=Vellumgraph&appname=Vellumgraph%%20Diagram%%20Flowchart%%20Software&version=6.45"
                  "&rating=%d&os=Mac&lang=en&appbits=64&base=chart&domain=qnvsoftware",
                  command - 4999);
    if (ref[0]) (void)sprintf(writer, "&ref=%s", ref);
    if (email[0]) (void)sprintf(writer, "&email=%s", email);
    (void)sprintf(writer, "&instby=%s&iid=%s", installedBy, iid);
    if (svar[0]) (void)sprintf(writer, "&svar=%s", svar);
    LTrackingParametersAppendUsage(writer);
    writer.Terminate();
    (void)LMainWindowUtilOpenWebPage(url);
}

void LMainWindowUtilBase::CmHelpSendFeedback(const char* text)
{
    // The whole address, encoded text included, is at most 259 characters; an escape that does
    // not fit ends the text.
    char url[260];
    if (!LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/suggestions/index.html",
                            "?software=Vellumgraph&version=6.45MAC"))
        return;
    if (text && text[0]) {
        const uint64_t used = strlen(url);
        LFixedLengthStringWriterTemplate<char> writer(url + used, sizeof url - 1 - used);
        LUtilPut(writer, "&suggestion=");
        for (const char* p = text; *p && writer.GetCount() < writer.limit; ++p) {
            const uint64_t before = writer.GetCount();
            LURIEncodeToWriterDirect(writer, *p);
            const bool plain = isalnum((unsigned char)*p) || strchr("!-._~", *p);
            if (writer.GetCount() - before < (plain ? 1u : 3u)) {
                writer.position = before;
                break;
            }
        }
        writer.Terminate();
    }
    (void)LMainWindowUtilOpenWebPage(url);
}

// --- The like survey ---

namespace {

constexpr int kSurveyPageWidth = 280;
constexpr int kSurveyPageHeight = 162;

class LRateProgram : public LWizardPage {
public:
    bool bRunAgain = false;
    bool bShowAgain = true;

    void InitDialog() override
    {
        bRunAgain = false;
        bShowAgain = true;
        const double scale = GetBackingScaleFactor();
        const int margin = int(1.25 * fCharWidthPixels + 0.5);
        const int gap = int(0.59 * fCharHeightPixels + 0.5);
        const int width = int(520 * scale) - 2 * margin;
        const int linkHeight = int(50 * scale);
        LStaticFlags flags;
        const char* text = "We'd love to hear about your experience. Help us to improve our products by selecting "
                           "one of the answers below.";
        AddStatic(111, text, flags);
        int y = margin;
        const int h = MeasureTextHeight(111, text, width);
        MoveControlPixels(111, margin, y, width, h);
        y += h + gap;
        LCommandLinkButton::AddCommandLink(*this, 112, "Yes, I liked Vellumgraph.", nullptr);
        MoveControlPixels(112, margin, y, width, linkHeight);
        y += linkHeight + gap;
        LCommandLinkButton::AddCommandLink(*this, 113, "No, I did not like it or had problems.", nullptr);
        MoveControlPixels(113, margin, y, width, linkHeight);
        y += linkHeight + gap;
        if (LUtilSettingIsSet("Software", "ShowSurveyNow")) {
            LCommandLinkButton::AddCommandLink(*this, 115, "Ask me next time.", nullptr);
            MoveControlPixels(115, margin, y, width, linkHeight);
        } else {
            LCommandLinkButton::AddCommandLink(*this, 114, "I don't remember (run it for me again now).", nullptr);
            MoveControlPixels(114, margin, y, width, linkHeight);
        }
        (void)LUserSettingDeleteItem("Software", "ShowSurveyNow");
    }

    void Activate() override
    {
        LWizardPage::Activate();
        ShowAndEnableCancelButton(false);
        if (pWizard && pWizard->hView) {
            pWizard->SetButtonText(kCmdWizardFinish, "Ask Me Later");
            EnableFinishOnly();
        }
        for (int id : {111, 112, 113, 115, 114}) ShowControl(id, true);
    }

    void Deactivate() override
    {
        for (int id : {111, 112, 113, 115, 114}) ShowControl(id, false);
        LWizardPage::Deactivate();
    }

    void Command(int id, int detail) override
    {
        switch (id) {
        case 112:
            bShowAgain = false;
            LRateProgramLikeItWebpageShow();
            ShowAndEnableCancelButton(true);
            Close();
            return;
        case 113:
            bShowAgain = false;
            if (pWizard && pWizard->hView) {
                ShowNextButton(true);
                EnableChangePage(true);
                pWizard->Next();
            }
            return;
        case 114:
            bRunAgain = true;
            ShowAndEnableCancelButton(true);
            Close();
            return;
        case 115:
            ShowAndEnableCancelButton(true);
            Close();
            return;
        default:
            LWizardPage::Command(id, detail);
        }
    }

    bool CmOk() override
    {
        if (bShowAgain) (void)LUserSettingSetString("Software", "ShowSurvey", "1");
        return true;
    }
};

class LRateDislikeComment : public LWizardPage {
public:
    void InitDialog() override
    {
        const double scale = GetBackingScaleFactor();
        const int margin = int(1.25 * fCharWidthPixels + 0.5);
        const int gap = int(0.59 * fCharHeightPixels + 0.5);
        const int width = int(520 * scale) - 2 * margin;
        LEditFlags edit;
        AddEdit(202, edit);
        MoveControlPixels(202, margin, margin, width, int(160 * scale));
        const char* text =
            "This is entirely optional but we appreciate all information that helps us to improve our products.";
        LStaticFlags flags;
        AddStatic(203, text, flags);
        MoveControlPixels(203, margin, margin + int(160 * scale) + gap, width, MeasureTextHeight(203, text, width));
    }

    void Activate() override
    {
        LWizardPage::Activate();
        if (pWizard && pWizard->hView) {
            pWizard->SetButtonText(kCmdWizardFinish, "Submit");
            pWizard->SetButtonText(kCmdCancel, "I don't want to tell you");
        }
        ShowAndEnableCancelButton(true);
        EnableGoBack(true);
        ShowControl(202, true);
        ShowControl(203, true);
    }

    void Deactivate() override
    {
        ShowControl(202, false);
        ShowControl(203, false);
        LWizardPage::Deactivate();
    }

    bool CmOk() override
    {
        LStringLongTemplate<char> text;
        GetText(202, text);
        (void)LRateDislikeCommentSendReport(text.GetBuffer());
        return true;
    }
};

class LRateWizard : public LWizard {
public:
    void EvWindowReady() override
    {
        LWizard::EvWindowReady();
        if (gLMainWindowUtilUI.surveyShown) gLMainWindowUtilUI.surveyShown(*this);
    }
};

bool LUtilSurveyWizard()
{
    LRateWizard wizard;
    LRateProgram rate;
    LRateDislikeComment comment;
    wizard.AddPage(rate, "You recently downloaded the program Vellumgraph Diagram Flowchart Software", nullptr,
                   kSurveyPageWidth, kSurveyPageHeight, false);
    wizard.AddPage(comment, "Please let us know what problems you found or why you didn't like it:", nullptr,
                   kSurveyPageWidth, kSurveyPageHeight, false);
    (void)wizard.Open(nullptr, "Rate Vellumgraph");
    return rate.bRunAgain;
}

}  // namespace

bool LApplicationLikeSurvey()
{
    LUtilScheduleDelete("LikeSurvey");
    return gLMainWindowUtilUI.surveyWizard ? gLMainWindowUtilUI.surveyWizard() : LUtilSurveyWizard();
}

bool RunApplicationSurveyThenQuit(bool& surveyed)
{
    surveyed = false;
    int at = -1;
    for (int i = 1; i < gargc && gargv; ++i)
        if (gargv[i] && !strcmp(gargv[i], "-surveysched")) at = i;
    if (at < 0) return false;
    LApplication::bIsLaunchedFromScheduler = true;
    if (LUtilSettingIsSet("Software", "ShowSurveyNow")) {
        (void)LUserSettingSetString("Software", "ShowSurvey", "1");
        return true;
    }
    surveyed = true;
    if (LApplicationLikeSurvey()) {
        for (int i = at; i + 1 < gargc; ++i) gargv[i] = gargv[i + 1];
        --gargc;
        gargv[gargc] = nullptr;
        return false;
    }
    (void)LUserSettingSetString("Software", "ShowSurvey", "0");
    return true;
}

void LRateProgramLikeItWebpageShow()
{
    char ref[260], svar[260];
    (void)LUserSettingGetString("Software", "Ref", "", ref);
    (void)LUserSettingGetString("Software", "SVar", "", svar);
    char url[kLMainWindowUtilURLMax + 1];
    LUtilTrackedPage(url, "/software/likeit.html");
    if (!url[0]) return;
    const uint64_t used = strlen(url);
    LFixedLengthStringWriterTemplate<char> writer(url + used, kLMainWindowUtilURLMax - used);
    (void)sprintf(writer, "?software=Vellumgraph&version=6.45MAC&appname=%s&domain=&base=chart&email=%s%s%s%s%s",
                  "Vellumgraph%20Diagram%20Flowchart%20Software", LUtilMailAddress(), ref[0] ? "&ref=" : "", ref,
                  svar[0] ? "&svar=" : "", svar);
    LTrackingParametersAppendUsage(writer);
    writer.Terminate();
    (void)LMainWindowUtilOpenWebPage(url);
}

void LRateDislikeCommentReportBody(LStringLongTemplate<char>& body, const char* comment)
{
    struct Writer {
        LStringLongTemplate<char>& text;
        void Put(char c) { text.Append(c); }
    };
    LStringLongTemplate<char> encoded;
    Writer encoder{encoded};
    for (const char* p = comment ? comment : ""; *p; ++p) LURIEncodeToWriterDirect(encoder, *p);
    char usage[kLMainWindowUtilURLMax + 1];
    {
        LFixedLengthStringWriterTemplate<char> writer(usage, kLMainWindowUtilURLMax);
        LTrackingParametersAppendUsage(writer);
    }
    body.Clear();
    body.Append("software=Vellumgraph&version=6.45&report=COMMENT&text=COMMENT-");
    body.Append(encoded);
    body.Append("&language=en&platform=Mac");
    body.Append(usage);
}

bool LRateDislikeCommentSendReport(const char* comment)
{
    if (!comment || strlen(comment) <= 10) return false;
    LStringLongTemplate<char> body;
    LRateDislikeCommentReportBody(body, comment);
    char url[600];
    if (!LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/cgi-bin/report.exe", nullptr)) return false;
    LProcessInterfaceVoid job;
    int status = 0;
    LVector<unsigned char> reply;
    const LProcessResult result =
        ProcessHTTPSRequest(job, "POST", url, "Content-Type: application/x-www-form-urlencoded", body.GetBuffer(),
                            body.length, status, reply, 23194, 23194);
    return result == LProcessResultSuccess && status >= 200 && status <= 299;
}

// --- The main window's entries ---

void LMainWindowUtilServicesSet(LMainWindowServices& services)
{
    services.optionsCountLoad = [](LMainWindow&) { LOptionsCountLoad(); };
    services.utilDestroy = [](LMainWindow& window) { window.util.EvMainWindowUtilBaseDestroy(window.hView); };
    services.helpSendFeedback = [](LMainWindow& window, const char* text) { window.util.CmHelpSendFeedback(text); };
    services.qnvWebPageURL = LGetQNVWebPageURL;
    services.surveyThenQuit = [](LMainWindow&) {
        bool surveyed = false;
        return RunApplicationSurveyThenQuit(surveyed);
    };
    services.surveyRun = [](LMainWindow&) { (void)LApplicationLikeSurvey(); };
    services.surveyReschedule = [](LMainWindow&, int seconds) {
        LUtilScheduleDelete("LikeSurvey");
        (void)LUtilScheduleAdd("LikeSurvey", "-surveysched", LQNVNow() + seconds);
    };
    // An argument the program could not open is told in an alert: standard error is out of
    // sight when the program was started from the desktop.
    services.argumentRefused = [](LMainWindow& window, const char* message) {
        (void)LMainWindowUtilAlert(window.hView, "Unable to open", message, "OK", nullptr);
    };
    LAboutBoxServicesSet(services);
}
