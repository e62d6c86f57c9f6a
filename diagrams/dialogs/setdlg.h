// The options sheet "Vellumgraph Preferences": the General, Canvas, Text and (with its
// variant) Shape pages. Each page reads its settings (section "Settings") when the sheet opens
// and writes them when the user confirms with OK, after checking them.
#pragma once

#include <cstdint>

#include "llib/gtk/decimalinput.h"
#include "llib/gtk/propertysheet.h"

class KDColorBoxControl;
class LWindow;

// The generated layouts of the pages (positions in points from the origin).
void DlgGendlgOPTIONS_GENERAL(LWindow& page, int x, int y, bool flag);
void DlgGendlgOPTIONS_CANVAS(LWindow& page, int x, int y, bool flag);
void DlgGendlgOPTIONS_TEXT(LWindow& page, int x, int y, bool flag);
void DlgGendlgOPTIONS_SHAPE(LWindow& page, int x, int y, bool flag);

// Opens the sheet modally over parent with page `page` in front; true after OK. A page above 2
// opens nothing.
bool KDOpenSettingsDialog(GtkWidget* parent, unsigned long page);
// The format holds "%autonumber%" in any letter case.
[[nodiscard]] bool CheckAutoNameFormat(const char* format);

// The sheet of one KDOpenSettingsDialog call; tests drive it through the hook, called once it
// is on screen.
class KDSettingsSheet : public LPropertySheet {
public:
    void EvWindowReady() override;
    static void (*pReadyHook)(KDSettingsSheet& sheet);
};

class KDGeneralSettingsPage : public LPropertyPage {
public:
    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;
    void Command(int id, int detail) override;
    // Fills the example line; false for a format without the auto-number token.
    bool UpdateAutoNameFormat();
    void UpdateAutoNumberCounter();
    void CmResetAutoNumber();
    // Expands a file-name format with the number (at most 259 bytes and the terminator).
    static void GetFileName(const char* format, char* out, unsigned long number);

    BubbleTip tip;
};

class KDCanvasSettingsPage : public LPropertyPage {
public:
    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;
    void Command(int id, int detail) override;
    // Applies the grid limits of a unit to the decimal input.
    void ApplyUnitLimits(int unit);

    LDecimalInputControl grid;
    int nUnit = 2;
    BubbleTip tip;
};

class KDTextSettingsPage : public LPropertyPage {
public:
    void InitDialog() override;
    // The sheet shows every control of a page it brings forward: the hidden ones go again.
    void Activate() override;
    void ShowVariantControls();
    bool CmOk() override;
    void CmHelp() override;
    void Command(int id, int detail) override;

    bool bUniformText = false;  // the uniform-text-size variant is on
    bool bFontSettings = false;  // the default-font variant is on
};

class KDLineSettingsPage : public LPropertyPage {
public:
    KDLineSettingsPage();
    ~KDLineSettingsPage() override;
    void InitDialog() override;
    void LayoutControls(int x, int y, int width, int height) override;
    bool CmOk() override;
    void CmHelp() override;
    void Command(int id, int detail) override;

    KDColorBoxControl* pColorBox = nullptr;  // owned; paint control 1002
    LDecimalInputControl width;
    uint8_t red = 0, green = 0, blue = 0;
};

// Grid-size limits of a unit index: minimum (also the step), maximum and decimals.
struct KDGridLimits {
    double minimum;
    double maximum;
    int decimals;
};
[[nodiscard]] KDGridLimits KDGridLimitsOf(int unit);
// A number written as a setting in the C locale with fixed decimals (out: at least 64 bytes).
void KDFormatSettingNumber(double value, int decimals, char* out);
// Fills a pull-down with every installed family in byte order; kept, when no family has that
// name, is offered as well at its place, so that a stored name stays as written.
void KDFillFontList(LWindow& window, int id, const char* kept);
