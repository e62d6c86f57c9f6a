// The about box and the version checks.
#include "llib/gui/aboutbox.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gen/datetime.h"
#include "llib/gen/settings.h"
#include "llib/gtk/editview.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/tabcontrol.h"
#include "llib/gui/font.h"
#include "llib/gui/mainwindow.h"
#include "llib/gui/mainwindowutil.h"
#include "llib/qnv/usagestats.h"
#include "llib/qnv/versioninfo.h"
#include "llib/qnv/webaddresses.h"
#include "llib/unix/file.h"

namespace {

// InitDialog copies this text into the terms page first, so terms registered by other code follow
// it after a separator line.
const char kLicenseTerms[] =
    "Vellumgraph Diagram Flowchart Software\r\n"
    "Licence terms\r\n\r\n"
    "1. This program is licensed, not sold. You may install it and use it on the computers you use, for any lawful "
    "purpose, personal or commercial.\r\n\r\n"
    "2. You may not sell, rent or lend the program, remove its notices, or pass it on as part of another product "
    "without the maker's written permission.\r\n\r\n"
    "3. Diagrams, documents and images that you make with the program belong to you.\r\n\r\n"
    "4. The program is provided \"as is\", without warranty of any kind, express or implied, including fitness for "
    "a particular purpose. In no event shall the maker be liable for any damages arising from its use, to the extent "
    "the law allows.\r\n\r\n"
    "5. The program may open web pages of the maker and send the anonymous usage statistics named in its help. It "
    "sends no document content.\r\n\r\n"
    "6. These terms end when you do not keep to them; you then remove every copy of the program.\r\n";

// One registration. Either string may be empty, and LGetLicenseTermsAndCredits then skips that
// half.
struct LLicenseTermsAndCredits {
    std::string terms;
    std::string credits;
};

// The list is built on the first call, so code that registers during static initialisation works
// whatever order the source files are initialised in.
std::vector<LLicenseTermsAndCredits>& LRegistered()
{
    static std::vector<LLicenseTermsAndCredits> list;
    return list;
}

// The one box that the main window services share. The destructor resets it, so the services don't
// use a deleted box.
LAboutBox* gAboutBox = nullptr;

}  // namespace

void LRegisterLicenseTermsAndCredits(const char* terms, const char* credits)
{
    // A null becomes "" because a std::string must not be built from a null pointer. The strings
    // are copied, so the caller's text need not outlive the call.
    LRegistered().push_back({terms ? terms : "", credits ? credits : ""});
}

// Appends to whatever the caller passes in, in order of registration. A separator goes in only
// when text is already there: empty credits plus entries "A", "" and "B" give A, separator, B,
// with none at either end.
void LGetLicenseTermsAndCredits(LStringLongTemplate<char>& terms, LStringLongTemplate<char>& credits)
{
    static const char kSeparator[] = "\r\n\r\n===================\r\n\r\n";
    for (const auto& entry : LRegistered()) {
        if (!entry.terms.empty()) {
            if (terms.length) terms.Append(kSeparator);
            terms.Append(entry.terms.c_str());
        }
        if (!entry.credits.empty()) {
            if (credits.length) credits.Append(kSeparator);
            credits.Append(entry.credits.c_str());
        }
    }
}

// --- The about box ---

LAboutBox::~LAboutBox()
{
    if (gAboutBox == this) gAboutBox = nullptr;
}

// An open window is brought to the front rather than built twice. The size is in character units,
// the same 42.5 by 15 that AboutPageLayout turns into pixels.
void LAboutBox::Show(GtkWidget* parentView)
{
    if (hView && pNativeWindow) {
        gtk_window_present(GTK_WINDOW(pNativeWindow));
        return;
    }
    (void)OpenBlankNonResizable(parentView, 42.5f, 15.0f);
}

// Builds the about page from top to bottom, with y as the running position, then fills the texts
// and tabs. TabViewUpdate comes last because it needs the controls, both flags and the tab labels.
void LAboutBox::InitDialog()
{
    DisableDarkTheme();
    const double scale = GetBackingScaleFactor();
    // Adding 0.5 before the cast rounds to the nearest pixel. This must stay the same width as in
    // AboutPageLayout, or the centred controls drift off centre.
    const int W = int(42.5 * fCharWidthPixels + 0.5);
    const int gap = int(0.59 * fCharHeightPixels + 0.5);
    LTabControlFlags tabFlags;
    // The position and size here are placeholders off the visible area; both page layouts move the
    // tabs to their real place.
    GtkWidget* tabs = AddTabControl(kIdTabs, 0, -300, 500, 30, tabFlags);
    // Command tests for this same id to notice that another tab was picked.
    if (tabs) LCocoaTabViewImplSetSelectedCmd(tabs, kIdTabs);

    const int icon = int(64 * scale);
    // Starts below the tab strip. With characters 16 pixels high the gap is 9, so y is 19 + 18 =
    // 37.
    int y = int(1.2 * fCharHeightPixels + 0.5) + 2 * gap;
    AddIcon(kIdIcon, 669, (W - icon) / 2, y, icon, icon);
    y += icon + gap;

    LStaticFlags centred;
    centred.nAlign = 1;
    const int nameHeight = int(1.25 * fCharHeightPixels + 0.5);
    AddStatic(kIdProduct, "Vellumgraph", centred);
    LGuiFont bold;
    bold.CreateFromControl(nullptr, float(1.25 * scale), nullptr, 2, 0, 0, 0);
    SetControlFont(GetControlHandle(hView, kIdProduct), bold);
    MoveControlPixels(kIdProduct, 0, y, W, nameHeight);
    y += nameHeight + gap;

    LGuiFont small;
    small.CreateFromControl(nullptr, float(0.8 * scale), nullptr, 0, 0, 0, 0);
    AddStatic(kIdVersion, "Version " kLQNVAppVersionText, centred);
    // The font is set before the height is measured, so that the measurement fits the small text.
    SetControlFont(GetControlHandle(hView, kIdVersion), small);
    int h = MeasureStaticTextHeightPixels(kIdVersion, W);
    MoveControlPixels(kIdVersion, 0, y, W, h);
    y += h;

    char name[260];
    (void)_LSharedSettingGetString("Distributor", "Name", "QNV Software", name);
    char line[300];
    // The default covers a missing setting and this test covers one stored empty. The longest name
    // still fits: 15 characters of prefix, 259 of name and the ending zero make 275 of 300.
    snprintf(line, sizeof line, "Distributed by %s", name[0] ? name : "QNV Software");
    AddStatic(kIdDistributor, line, centred);
    SetControlFont(GetControlHandle(hView, kIdDistributor), small);
    h = MeasureStaticTextHeightPixels(kIdDistributor, W);
    MoveControlPixels(kIdDistributor, 0, y, W, h);
    y += h;

    char home[260];
    char value[260];
    (void)LQNVMakeWebAddress(home, sizeof home, kLQNVHostMainWeb, "/chart/index.html", nullptr);
    (void)_LSharedSettingGetString("Distributor", "URL", home, value);
    char url[260];
    // An empty stored URL falls back to the product's own page, as the name does above.
    LQNVDistributorURL(url, value[0] ? value : home);
    const char* linkText = "Vellumgraph Web Page";
    const int linkWidth = MeasureStaticTextWidthPixels(linkText);
    AddHyperLink(kIdWebLink, linkText, url, (W - linkWidth) / 2 + 12, y + gap - 3, linkWidth + 4,
                 int(1.23 * fCharHeightPixels + 0.5));

    // One read-only edit serves both the terms and the credits; TabViewUpdate swaps its text.
    LEditFlags edit;
    edit.bReadOnly = true;
    AddEdit(kIdText, edit);

    // Both strings start afresh because LGetLicenseTermsAndCredits appends; otherwise a second
    // InitDialog on the same object would repeat the text.
    terms = kLicenseTerms;
    credits.Clear();
    LGetLicenseTermsAndCredits(terms, credits);
    // CurrentPage relies on these flags to tell which tab stands for which page, so they must
    // match the labels added below.
    bHasTerms = terms.length > 0;
    bHasCredits = credits.length > 0;
    std::vector<const char*> labels;
    // The about tab goes too when it would be the only one.
    if (bHasTerms || bHasCredits) labels.push_back("About");
    if (bHasTerms) labels.push_back("License Terms");
    if (bHasCredits) labels.push_back("Credits");
    // The null marks the end of the list, as TABInit gets no count.
    labels.push_back(nullptr);
    TABInit(kIdTabs, labels.data());
    SetText(kIdText, terms.GetBuffer());
    SetCaption("About Vellumgraph");
    TabViewUpdate();
}

// Turns a tab index into a page: 0 about, 1 terms, 2 credits. Empty texts get no tab, so without
// terms tab 1 is the credits and gives 2. Zero or a negative index gives the about page.
int LAboutBox::CurrentPage() const
{
    const int tab = LCocoaTabViewImplGetCurrentTab(GetControlHandle(hView, kIdTabs));
    if (tab <= 0) return 0;
    if (tab == 1) return bHasTerms ? 1 : 2;
    return 2;
}

void LAboutBox::TabViewUpdate()
{
    switch (CurrentPage()) {
    case 1:
        SetText(kIdText, terms.GetBuffer());
        TextPageLayout();
        break;
    case 2:
        SetText(kIdText, credits.GetBuffer());
        TextPageLayout();
        break;
    default:
        AboutPageLayout();
    }
}

// Hides the text and shrinks the window to the about size. With characters of 8 by 16 pixels the
// window is 340 by 240 and the tabs take 320 by 222 at (10, 9).
void LAboutBox::AboutPageLayout()
{
    ShowControl(kIdText, false);
    const int W = int(42.5 * fCharWidthPixels + 0.5);
    const int H = int(15 * fCharHeightPixels + 0.5);
    const int m = int(1.25 * fCharWidthPixels + 0.5);
    const int n = int(0.59 * fCharHeightPixels + 0.5);
    MoveControlPixels(kIdTabs, m, n, W - 2 * m, H - 2 * n);
    bAboutPage = true;
    ShowOrHideAboutPage();
    SizeWindowPixels(W, H);
}

// The larger layout shared by terms and credits. The caller sets the text first, and the edit is
// shown last, once the about controls are hidden.
void LAboutBox::TextPageLayout()
{
    const int A = int(62.5 * fCharWidthPixels + 0.5);
    const int B = int(35.3 * fCharHeightPixels + 0.5);
    const int T = int(1.2 * fCharHeightPixels + 0.5);
    const int m = int(1.25 * fCharWidthPixels + 0.5);
    const int n = int(0.59 * fCharHeightPixels + 0.5);
    SizeWindowPixels(A, B);
    MoveControlPixels(kIdTabs, m, n, A - 2 * m, B - 2 * n);
    // The text sits inside the tab frame, below the strip. With 8 by 16 characters it is 460 by
    // 510 at (20, 37) in a window of 500 by 565.
    MoveControlPixels(kIdText, 2 * m, T + 2 * n, A - 4 * m, B - T - 4 * n);
    bAboutPage = false;
    ShowOrHideAboutPage();
    ShowControl(kIdText, true);
}

void LAboutBox::Command(int id, int detail)
{
    if (id == kIdTabs) {
        TabViewUpdate();
        return;
    }
    LModelessDialog::Command(id, detail);
}

// Callers that change page must set bAboutPage first; this merely applies it. A new control on the
// about page has to join this list, or it stays visible over the text pages.
void LAboutBox::ShowOrHideAboutPage()
{
    for (int id : {kIdIcon, kIdProduct, kIdVersion, kIdDistributor, kIdWebLink}) ShowControl(id, bAboutPage);
}

// Applies the page state again after the base handler, so that the about controls match the
// current tab whatever that handler showed.
void LAboutBox::EvActivate()
{
    LModelessDialog::EvActivate();
    ShowOrHideAboutPage();
    RedrawWindow();
}

// --- Version checks ---

static LProcessResult LAboutVersionJob(LProcessInterface& job, void* data)
{
    // Adapter for LMainWindowUtilRunProgress, which passes its data untyped. The pointer must be
    // to an LProcessCheckForVersionUpdates, as it is in both callers.
    return Process(job, *static_cast<LProcessCheckForVersionUpdates*>(data));
}

void LAboutCheckForVersionUpdate(GtkWidget* parentView)
{
    LProcessCheckForVersionUpdates record;
    const LProcessResult result =
        LMainWindowUtilRunProgress(parentView, "Checking for Updates", LAboutVersionJob, &record);
    // A check that the user stopped ends here too, with the same message as a failed one.
    if (result != LProcessResultSuccess) {
        (void)LMainWindowUtilAlert(parentView, "No Version Information",
                                   "Online version information for Vellumgraph is not currently available.", "OK",
                                   nullptr);
        return;
    }
    // Equal counts as current, and so does a running version newer than the published one.
    if (LQNVAppVersion() >= record.version) {
        const int answer = LMainWindowUtilAlert(
            parentView, "Version Current",
            "You are using the current version.\r\n\r\nSign up to the QNV Version Update Newsletter today to be "
            "notified of future releases.",
            "Sign Up", "Maybe Later");
        if (answer == 1 && LMainWindow::pInstance) LMainWindow::pInstance->Command(kCmdNewsletter, 0);
        char url[600];
        static const LFileDialogChoice choices[] = {
            {5001, "Follow version updates on Facebook", "Select if you have a Facebook account"},
            {5002, "Follow version updates on Twitter", "Select if you have a Twitter account"},
        };
        const int choice = LMainWindowUtilDialogMenu(
            parentView, "Follow QNV Software Releases",
            "Sign up to follow QNV Software for automatic, instant program release notifications of new versions.",
            choices, 2);
        // Other answers, such as a cancelled menu, open nothing. The address is built before url
        // is read, since url holds nothing until then.
        if ((choice == 5001 || choice == 5002) &&
            LQNVMakeWebAddress(url, sizeof url, choice == 5001 ? kLQNVHostFacebook : kLQNVHostTwitter, "", nullptr))
            (void)LMainWindowUtilOpenWebPage(url);
        return;
    }
    const int answer = LMainWindowUtilAlert(parentView, "Updated Version Available",
                                            "An updated version of Vellumgraph is now available for download "
                                            "online. Do you want to see more information about the new version?",
                                            "View", "Cancel");
    // The address comes from the server: only a web page opens.
    if (answer == 1 && LQNVIsWebAddress(record.szInfo)) (void)LMainWindowUtilOpenWebPage(record.szInfo);
}

// Gives the newest known version, asking online only when the stored one is not newer than the
// running program. After an upgrade the old stored value therefore no longer counts. Callers must
// ignore version unless the result is success, as it may hold that old value.
int LAboutAppUpdateVersionGet(double& version)
{
    version = 0;
    const int stored = LUserSettingGet<int>("Settings", "NewerVersion", 0);
    if (stored != 0) {
        // The setting holds hundredths as a whole number: 512 means 5.12.
        version = stored / 100.0;
        if (version > LQNVAppVersion()) return LProcessResultSuccess;
    }
    LProcessCheckForVersionUpdates record;
    const LProcessResult result = LMainWindowUtilRunProgress(nullptr, "Checking for Updates", LAboutVersionJob, &record);
    if (result != LProcessResultSuccess) return result;
    char text[32];
    // The small addition stops the cast from losing a hundredth: 1.15 * 100 comes out just below
    // 115 in floating point and would be stored as 114.
    snprintf(text, sizeof text, "%d", int(record.version * 100 + 1e-6));
    (void)LUserSettingSetString("Settings", "NewerVersion", text);
    version = record.version;
    return LProcessResultSuccess;
}

// Returns false in two cases, when the user stops the check or chooses to get the new version, and
// true otherwise, including when the check fails.
bool LAboutCheckOSVersion(bool)
{
    char value[260];
    (void)LUserSettingGetString("Settings", "VersionCheckAfterCrash", "", value);
    // Empty or a leading '0' means no abnormal end. The setting is deleted straight after reading,
    // so one such end leads to one check at most.
    const bool crash = value[0] && value[0] != '0';
    (void)LUserSettingDeleteItem("Settings", "VersionCheckAfterCrash");
    // Only the check after an abnormal end applies here: the system-release checks are macOS's.
    if (!crash) return true;
    const time_t now = LQNVNow();
    const time_t build = LDateTime::GetBuildDate();
    const bool oldBuild = now > LDateTime(build).AdjustByMonths(6);
    const long last = LUserSettingGet<long>("Settings", "LastCrashCheck", 0);
    // 2419200 seconds are 28 days. A build under six months old is checked at most once in that
    // time; an older build skips the limit. With no stored time, last is 0 and the check goes
    // ahead.
    if (!oldBuild && now - time_t(last) <= 2419200) return true;
    // The time is stored before the check runs, so a stopped or failed check also starts the 28
    // days.
    snprintf(value, sizeof value, "%lld", (long long)now);
    (void)LUserSettingSetString("Settings", "LastCrashCheck", value);
    double version = 0;
    const int result = LAboutAppUpdateVersionGet(version);
    if (result == LProcessResultStopped) return false;
    if (result != LProcessResultSuccess) return true;
    if (LQNVAppVersion() >= version) return true;
    const int answer = LMainWindowUtilAlert(nullptr, "Updated Version Available",
                                            "New features and bug fixes have been added to Vellumgraph.\r\n\r\n"
                                            "Download the new version from the QNV Software web site.",
                                            "Get New Version", "Maybe later");
    if (answer != 1) return true;
    char url[600];
    if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostMainWeb, "/chart/index.html", nullptr))
        (void)LMainWindowUtilOpenWebPage(url);
    return false;
}

// Fills the main window's service slots with the functions above. The lambdas capture nothing and
// reach the box through gAboutBox.
void LAboutBoxServicesSet(LMainWindowServices& services)
{
    services.checkOSVersion = [](LMainWindow&, bool required) { return LAboutCheckOSVersion(required); };
    services.checkForVersionUpdate = [](LMainWindow& window) { LAboutCheckForVersionUpdate(window.hView); };
    // The object can exist without a window, so both are tested.
    services.aboutBoxIsOpen = [](LMainWindow&) { return gAboutBox && gAboutBox->hView; };
    services.aboutBoxShow = [](LMainWindow& window) {
        if (!gAboutBox) gAboutBox = new LAboutBox();
        gAboutBox->Show(window.hView);
    };
    services.aboutBoxClose = [](LMainWindow&) {
        if (gAboutBox && gAboutBox->hView) gAboutBox->Close(kCmdOk);
    };
}
