// The about box, the registered licence and credit texts, and the version checks.
#pragma once

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"
#include "llib/gtk/modelessdialog.h"

struct LMainWindowServices;

class LAboutBox : public LModelessDialog {
public:
    enum : int {
        kIdIcon = 101,
        kIdProduct = 102,
        kIdVersion = 103,
        kIdDistributor = 104,
        kIdWebLink = 107,
        kIdTabs = 108,
        kIdText = 110,
    };

    ~LAboutBox() override;

    // Opens the box over parentView, or brings it forward when it is open.
    void Show(GtkWidget* parentView);

    void InitDialog() override;
    void TabViewUpdate();
    void Command(int id, int detail) override;
    void ShowOrHideAboutPage();
    void EvActivate() override;

    LStringLongTemplate<char> terms;
    LStringLongTemplate<char> credits;
    bool bAboutPage = false;

private:
    void AboutPageLayout();
    void TextPageLayout();
    // The tab shown: 0 about, 1 terms, 2 credits, whichever tabs are left.
    int CurrentPage() const;
    bool bHasTerms = false;
    bool bHasCredits = false;
};

// Texts other parts of a program register for the about box (kept until exit; this program
// registers none).
void LRegisterLicenseTermsAndCredits(const char* terms, const char* credits);
// Appends the registered texts to terms and credits.
void LGetLicenseTermsAndCredits(LStringLongTemplate<char>& terms, LStringLongTemplate<char>& credits);

// The command "Check for New Version".
void LAboutCheckForVersionUpdate(GtkWidget* parentView);
// The newest version known: from "Settings"/"NewerVersion" when that is newer, else online.
// 0 success, 1 stopped, 2 failure.
int LAboutAppUpdateVersionGet(double& version);
// The start-up check after an abnormal end; false ends the start.
[[nodiscard]] bool LAboutCheckOSVersion(bool required);

// The about box's entries of the main window.
void LAboutBoxServicesSet(LMainWindowServices& services);
