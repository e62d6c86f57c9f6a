/*
 * Shows the preferences sheet and moves its values between controls and stored settings.
 * KDOpenSettingsDialog builds the pages, adds them to the sheet and runs it; a page's InitDialog
 * fills the controls, Command keeps dependent controls in step, and CmOk writes the values back,
 * on three pages after a check that can refuse. Edits live in the controls until then, except that
 * two reset commands store at once. Settings are written as text into one section, with lengths in
 * millimetres whatever unit is displayed.
 */
#include "dialogs/setdlg.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/colorcontrols.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringparse.h"
#include "llib/gen/stringshort.h"
#include "llib/gen/variant.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/input.h"
#include "llib/gtk/window.h"
#include "llib/gui/font.h"
#include "llib/gui/helplinks.h"
#include "ruler.h"

static const char kKDSettingsSection[] = "Settings";
static const char kKDDefaultFileName[] = "Untitled_%autonumber%";
static const char kKDDefaultFont[] = "Lucida Grande";

// --- Settings as text ---

// A stored boolean: an absent or empty value keeps the default, one starting with "0" is off.
static bool KDSettingOn(const char* key, bool byDefault)
{
    char value[260] = {};
    (void)_LUserSettingGetString(kKDSettingsSection, key, "", value);
    if (!value[0]) return byDefault;
    // Only the first character counts, so "1" and "yes" are both on.
    return value[0] != '0';
}

static void KDSettingSet(const char* key, const char* value)
{
    (void)LUserSettingSetString(kKDSettingsSection, key, value);
}

static void KDSettingSetBool(const char* key, bool on)
{
    KDSettingSet(key, on ? "1" : "0");
}

static void KDSettingSetInt(const char* key, long value)
{
    char text[32];
    snprintf(text, sizeof text, "%ld", value);
    KDSettingSet(key, text);
}

void KDFormatSettingNumber(double value, int decimals, char* out)
{
    // std::to_chars never consults the locale.
    char buffer[64];
    // One byte of the buffer is held back because to_chars writes no terminator. With 3 decimals,
    // 7.8740157 becomes "7.874".
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, decimals);
    // Fixed notation of a huge value can outgrow the buffer; the setting text is then "0" rather
    // than a partial number.
    if (r.ec != std::errc()) {
        snprintf(out, 64, "0");
        return;
    }
    *r.ptr = 0;
    snprintf(out, 64, "%s", buffer);
}

// --- The sheet ---

void (*KDSettingsSheet::pReadyHook)(KDSettingsSheet& sheet) = nullptr;

void KDSettingsSheet::EvWindowReady()
{
    // The base class finishes its own ready handling before the hook gets the sheet.
    LPropertySheet::EvWindowReady();
    if (pReadyHook) pReadyHook(*this);
}

static LDialog::OpenGenData KDOptionsLayout(int width, int height, const char* title,
                                            void (*builder)(LWindow&, int, int, bool))
{
    LDialog::OpenGenData data;
    data.width = width;
    data.height = height;
    snprintf(data.title, sizeof data.title, "%s", title);
    data.builder = builder;
    return data;
}

bool KDOpenSettingsDialog(GtkWidget* parent, unsigned long page)
{
    // Pages 0 to 2 exist in every configuration, whereas index 3 depends on a variant, so it can't
    // be asked for in front. The refusal returns the same false as a sheet left without OK.
    if (page > 2) return false;
    // The pages are declared before the sheet, so the sheet is destroyed first and its pages
    // outlive it.
    KDGeneralSettingsPage general;
    KDCanvasSettingsPage canvas;
    KDTextSettingsPage text;
    KDLineSettingsPage shape;
    KDSettingsSheet sheet;
    sheet.AddPage(general, KDOptionsLayout(484, 308, "General", DlgGendlgOPTIONS_GENERAL), "General");
    sheet.AddPage(canvas, KDOptionsLayout(484, 214, "Canvas", DlgGendlgOPTIONS_CANVAS), "Canvas");
    sheet.AddPage(text, KDOptionsLayout(484, 240, "Text", DlgGendlgOPTIONS_TEXT), "Text");
    // The optional page is added last, so its absence leaves the indexes of the other three
    // unchanged.
    if (LSVariantApp("VELLUMGRAPHDefaultshapelinesettingson", "VELLUMGRAPHDefaultshapelinesettingsoff"))
        sheet.AddPage(shape, KDOptionsLayout(484, 196, "Shape", DlgGendlgOPTIONS_SHAPE), "Shape");
    return sheet.Open(parent, "Vellumgraph Preferences", page, 0);
}

// --- File-name formats ---

bool CheckAutoNameFormat(const char* format)
{
    if (!format) return false;
    char upper[260];
    size_t n = 0;
    // Upper-cases ASCII letters only, without the locale, and looks at no more than the first 259
    // bytes; a token that ends beyond them isn't found.
    for (; format[n] && n < 259; ++n) {
        const char c = format[n];
        upper[n] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    upper[n] = 0;
    return strstr(upper, "%AUTONUMBER%") != nullptr;
}

// Expands into a local buffer first, then lets PreprocessName turn that into the final name in
// out. With number 7, "Untitled_%autonumber%" expands to "Untitled_7".
void KDGeneralSettingsPage::GetFileName(const char* format, char* out, unsigned long number)
{
    if (!out) return;
    out[0] = 0;
    char expanded[260] = {};
    LArgumentStringExpanderTemplate<LFixedLengthStringWriterTemplate<char>> e(expanded, 259, format);
    while (e.ProcessToNextArgument()) {
        // Only the all-upper-case and all-lower-case names count; every other token is dropped.
        if (strcmp(e.name, "AUTONUMBER") == 0 || strcmp(e.name, "autonumber") == 0) {
            char digits[32];
            snprintf(digits, sizeof digits, "%lu", number);
            for (const char* d = digits; *d; ++d) e.writer.Put(*d);
        }
    }
    // A refused name leaves out empty, so UpdateAutoNameFormat shows the example line with nothing
    // after "Example:".
    if (!LFile::PreprocessName(expanded, out)) out[0] = 0;
}

// --- General page ---

static void KDEnableControl(LWindow& w, int id, bool on)
{
    LWindow::EnableControl(LWindow::GetControlHandle(w.hView, id), on);
}

void KDGeneralSettingsPage::InitDialog()
{
    SetCheck(10601, KDSettingOn("Welcome", true));
    const bool autoSave = KDSettingOn("AutoSave", true);
    SetCheck(10603, autoSave);
    UDInit(10606, 1, 120, 1);
    UDSetInt(10606, LUserSettingGet<int>(kKDSettingsSection, "AutoSaveInterval", 1));
    // The interval field and its two neighbours follow the auto-save check box; Command 10603
    // repeats the same three calls when the box is clicked.
    UDEnable(10606, autoSave);
    KDEnableControl(*this, 10605, autoSave);
    KDEnableControl(*this, 10607, autoSave);
    char format[260] = {};
    (void)_LUserSettingGetString(kKDSettingsSection, "DefaultFileName", kKDDefaultFileName, format);
    SetEditText(10610, format);
    // Edits of the format field arrive in Command as id 22, which refreshes the example line.
    HandleEditTextChange(10610, 22);
    (void)UpdateAutoNameFormat();
    UpdateAutoNumberCounter();
}

// Works from the text in the field, not the stored format, so the example follows typing. The
// number is the stored counter. CmOk uses the result as its validity check.
bool KDGeneralSettingsPage::UpdateAutoNameFormat()
{
    char format[260] = {};
    (void)GetEditText(10610, format);
    if (!CheckAutoNameFormat(format)) {
        SetText(10613, "Example: Invalid format");
        return false;
    }
    char name[260] = {};
    GetFileName(format, name, (unsigned long)LUserSettingGet<long>(kKDSettingsSection, "AutoNumber", 0));
    char line[600];
    snprintf(line, sizeof line, "%s %s", "Example:", name);
    SetText(10613, line);
    return true;
}

void KDGeneralSettingsPage::UpdateAutoNumberCounter()
{
    char line[64];
    snprintf(line, sizeof line, "Next Auto Number: %d", LUserSettingGet<int>(kKDSettingsSection, "AutoNumber", 0));
    SetText(10615, line);
}

void KDGeneralSettingsPage::CmResetAutoNumber()
{
    // The counter is stored at once, so leaving the sheet without OK doesn't bring the old number
    // back. Both lines below read the stored value and must be refreshed after the write.
    KDSettingSet("AutoNumber", "0");
    (void)UpdateAutoNameFormat();
    UpdateAutoNumberCounter();
}

void KDGeneralSettingsPage::Command(int id, int detail)
{
    switch (id) {
    case 22: (void)UpdateAutoNameFormat(); return;
    case 10603: {
        const bool on = GetCheck(10603);
        UDEnable(10606, on);
        KDEnableControl(*this, 10605, on);
        KDEnableControl(*this, 10607, on);
        return;
    }
    case 10611:
        // Only the field changes here; the default format is stored when CmOk runs.
        SetEditText(10610, kKDDefaultFileName);
        (void)UpdateAutoNameFormat();
        return;
    case 10616: CmResetAutoNumber(); return;
    default: LPropertyPage::Command(id, detail);
    }
}

bool KDGeneralSettingsPage::CmOk()
{
    // The check comes before the first write, so a refused format leaves all of this page's
    // settings as they were.
    if (!UpdateAutoNameFormat()) {
        BubbleTipShow(tip, 10610, "File name format is invalid. Please try again.", 1, nullptr);
        return false;
    }
    KDSettingSetBool("Welcome", GetCheck(10601));
    KDSettingSetBool("AutoSave", GetCheck(10603));
    KDSettingSetInt("AutoSaveInterval", UDGetInt(10606));
    char format[260] = {};
    (void)GetEditText(10610, format);
    KDSettingSet("DefaultFileName", format);
    return true;
}

void KDGeneralSettingsPage::CmHelp()
{
    LOpenHelpPage(hView, "options_general");
}

// --- Canvas page ---

KDGridLimits KDGridLimitsOf(int unit)
{
    // The same 0.1 mm to 200 mm range in each unit: about 0.283 to 566.929 points, 0.004 to 7.874
    // inches, 0.01 to 20 centimetres. Index 2 and any unknown index get the millimetre limits.
    switch (unit) {
    case 0: return {0.1 / 25.4 * 72, 200.0 / 25.4 * 72, 1};
    case 1: return {0.1 / 25.4, 200.0 / 25.4, 3};
    case 3: return {0.01, 20.0, 2};
    default: return {0.1, 200.0, 1};
    }
}

// Changes only range, step and format, not the number shown. Callers follow it with SetValue in
// the same unit, otherwise the old number would be read in the new unit.
void KDCanvasSettingsPage::ApplyUnitLimits(int unit)
{
    const KDGridLimits limits = KDGridLimitsOf(unit);
    grid.SetMinValue(limits.minimum);
    grid.SetMaxValue(limits.maximum);
    grid.SetStep(limits.minimum);
    grid.SetDecimalFormat(*this, limits.decimals);
}

void KDCanvasSettingsPage::InitDialog()
{
    // The order of the names is the unit index used by KDGridLimitsOf and the ruler conversions,
    // and the index is what gets stored, so reordering them would change the meaning of saved
    // settings.
    for (const char* name : {"Point (Pt)", "Inch (in)", "Millimeter (mm)", "Centimeter (cm)"})
        (void)PDLAddString(11601, name);
    nUnit = LUserSettingGet<int>(kKDSettingsSection, "Units", 2);
    PDLSetCurSel(11601, nUnit);
    HandlePDLSelChange(11601, 11601);
    grid.Init(*this, 11603);
    ApplyUnitLimits(nUnit);
    // The distance is stored in millimetres whatever the display unit, so changing "Units" never
    // requires rewriting it.
    const double mm = LUserSettingGet<double>(kKDSettingsSection, "SnapGridDistance", 3.5277777);
    grid.SetValue(*this, KDRulerFromMillimetres(nUnit, mm));
    UDInit(11606, 1, 360, 1);
    UDSetInt(11606, LUserSettingGet<int>(kKDSettingsSection, "SnapAngle", 45));
    SetCheck(11610, KDSettingOn("AutoConnect", true));
}

void KDCanvasSettingsPage::Command(int id, int detail)
{
    if (id != 11601) {
        LPropertyPage::Command(id, detail);
        return;
    }
    const int selected = PDLGetCurSel(11601);
    const KDGridLimits limits = KDGridLimitsOf(nUnit);
    const double typed = UDGetDoubleUnclamped(11603);
    // Choosing the current unit again with an out-of-range number does nothing, so the typed text
    // stays for CmOk to judge.
    if (selected == nUnit && (typed < limits.minimum || typed > limits.maximum)) return;
    // The value must be read while nUnit and the limits are still the old ones. Going from
    // centimetres to inches, 2.54 becomes 25.4 mm here and 1 after the new limits are applied.
    const double mm = KDRulerToMillimetres(nUnit, grid.GetValue(*this));
    nUnit = selected;
    ApplyUnitLimits(nUnit);
    grid.SetValue(*this, KDRulerFromMillimetres(nUnit, mm));
}

bool KDCanvasSettingsPage::CmOk()
{
    const KDGridLimits limits = KDGridLimitsOf(nUnit);
    const double typed = UDGetDoubleUnclamped(11603);
    // Tests the unclamped input, so an out-of-range number is reported instead of being quietly
    // adjusted. The negated form also refuses a NaN.
    if (!(typed >= limits.minimum && typed <= limits.maximum)) {
        char low[64], high[64], text[200];
        KDFormatSettingNumber(limits.minimum, 3, low);
        KDFormatSettingNumber(limits.maximum, 3, high);
        snprintf(text, sizeof text, "Invalid input. Valid range is from %s to %s.", low, high);
        BubbleTipShow(tip, 11603, text, 1, nullptr);
        return false;
    }
    KDSettingSetInt("Units", PDLGetCurSel(11601));
    nUnit = LUserSettingGet<int>(kKDSettingsSection, "Units", 2);
    char number[64];
    // Rounded to single precision, then written with 8 decimals: a typed 10 mm is stored as
    // "10.00000000".
    KDFormatSettingNumber(double(float(KDRulerToMillimetres(nUnit, typed))), 8, number);
    KDSettingSet("SnapGridDistance", number);
    KDSettingSetInt("SnapAngle", UDGetInt(11606));
    KDSettingSetBool("AutoConnect", GetCheck(11610));
    return true;
}

void KDCanvasSettingsPage::CmHelp()
{
    LOpenHelpPage(hView, "options_canvas");
}

// --- Text page ---

static const char* const kKDFontSizes[] = {"8",  "9",  "10", "11", "12", "13", "14", "16", "18",
                                           "20", "22", "24", "26", "28", "36", "48", "72"};

// Every installed family in the iterator's order; a stored name that no family has is offered
// as well, at its place in that order, so that it stays as written.
void KDFillFontList(LWindow& w, int id, const char* kept)
{
    LFontsInstalledIterator fonts;
    fonts.CreateList();
    // With no name to keep, nothing needs placing and the loop only copies the families.
    bool placed = !kept || !kept[0];
    for (; fonts.IsValid(); fonts.Next()) {
        const char* family = *fonts;
        // The kept name goes in before the first family that sorts after it; an equal family only
        // marks it as placed, which avoids a duplicate. With "Arial" and "Courier" installed,
        // "Bodoni" lands between them. This relies on the iterator delivering names in byte order.
        if (!placed && strcmp(kept, family) <= 0) {
            if (strcmp(kept, family) != 0) (void)w.PDLAddString(id, kept);
            placed = true;
        }
        (void)w.PDLAddString(id, family);
    }
    // Reached when the name sorts after every family, or when no family is installed.
    if (!placed) (void)w.PDLAddString(id, kept);
}

void KDTextSettingsPage::InitDialog()
{
    SetCheck(12600, KDSettingOn("AutoSizeText", true));
    SetCheck(12601, KDSettingOn("AutoFitText", true));
    bUniformText = LSVariantApp("VELLUMGRAPHUniformtextsizeon", "VELLUMGRAPHUniformtextsizeoff");
    if (bUniformText) SetCheck(12602, KDSettingOn("AutoUniformText", false));
    bFontSettings = LSVariantApp("VELLUMGRAPHDefaultfontsettingson", "VELLUMGRAPHDefaultfontsettingsoff");
    ShowVariantControls();
    // Without the font variant the two lists stay empty and hidden; CmOk skips them under the same
    // flag, so the empty lists are never stored.
    if (!bFontSettings) return;
    char font[260] = {};
    (void)_LUserSettingGetString(kKDSettingsSection, "DefaultFont", kKDDefaultFont, font);
    // The reset name is always offered, installed or not.
    KDFillFontList(*this, 12609, kKDDefaultFont);
    if (strcmp(font, kKDDefaultFont) != 0) {
        bool listed = false;
        char item[260];
        // Finds the stored font by selecting each entry and reading its text back. This moves the
        // selection, so the real one is set only at the end of the method.
        for (int i = 0, n = PDLGetCount(12609); i < n && !listed; ++i) {
            PDLSetCurSel(12609, i);
            PDLGetText(12609, item);
            listed = strcmp(item, font) == 0;
        }
        // A stored font that isn't listed goes at the end of the list, so that it can be selected
        // and CmOk can write it back unchanged.
        if (!listed && font[0]) (void)PDLAddString(12609, font);
    }
    for (const char* size : kKDFontSizes) (void)PDLAddString(12606, size);
    char size[32];
    snprintf(size, sizeof size, "%d", LUserSettingGet<int>(kKDSettingsSection, "DefaultFontSize", 12));
    PDLSetCurSel(12606, size);
    PDLSetCurSel(12609, font);
}

void KDTextSettingsPage::ShowVariantControls()
{
    ShowControl(12602, bUniformText);
    for (int id : {12603, 12605, 12606, 12608, 12609, 12611}) ShowControl(id, bFontSettings);
}

void KDTextSettingsPage::Activate()
{
    ShowVariantControls();
}

void KDTextSettingsPage::Command(int id, int detail)
{
    if (id != 12611) {
        LPropertyPage::Command(id, detail);
        return;
    }
    PDLSetCurSel(12606, "12");
    PDLSetCurSel(12609, kKDDefaultFont);
    // Unlike the page's other controls, the reset stores both defaults at once, without waiting
    // for OK.
    KDSettingSet("DefaultFont", kKDDefaultFont);
    KDSettingSet("DefaultFontSize", "12");
}

bool KDTextSettingsPage::CmOk()
{
    KDSettingSetBool("AutoSizeText", GetCheck(12600));
    KDSettingSetBool("AutoFitText", GetCheck(12601));
    // A variant that is off leaves its stored settings untouched instead of overwriting them from
    // hidden controls.
    if (bUniformText) KDSettingSetBool("AutoUniformText", GetCheck(12602));
    if (bFontSettings) {
        char font[260] = {}, size[260] = {};
        PDLGetText(12609, font);
        PDLGetText(12606, size);
        KDSettingSet("DefaultFont", font);
        KDSettingSetInt("DefaultFontSize", strtol(size, nullptr, 10));
    }
    return true;
}

void KDTextSettingsPage::CmHelp()
{
    LOpenHelpPage(hView, "options_text");
}

// --- Shape page ---

static const char* const kKDDashNames[] = {"Solid", "Round Dot", "Square Dot", "Dash", "Dash Dot", "Long Dash"};

KDLineSettingsPage::KDLineSettingsPage() = default;

KDLineSettingsPage::~KDLineSettingsPage()
{
    // Null if InitDialog never ran, which delete accepts. The destructor is defined here because
    // the header only forward-declares the control's class.
    delete pColorBox;
}

void KDLineSettingsPage::InitDialog()
{
    LStaticFlags label;
    // The working labels stay out of sight; the visible ones are 13600 to 13602.
    AddStatic(1001, "Default Line Color:", label, 0, -300, 200, 21);
    red = uint8_t(LUserSettingGet<int>(kKDSettingsSection, "DefaultLineColorRed", 0));
    green = uint8_t(LUserSettingGet<int>(kKDSettingsSection, "DefaultLineColorGreen", 0));
    blue = uint8_t(LUserSettingGet<int>(kKDSettingsSection, "DefaultLineColorBlue", 0));
    (void)LMacWindowAddPaintControl(*this, 1002);
    pColorBox = new KDColorBoxControl(2002, 2000, 2001);
    pColorBox->Init(*this, 1002);
    // Multiplying by 257 spreads 0 to 255 over the full 16 bits: 255 becomes 65535 and 128 becomes
    // 32896. CmOk's shift by 8 returns the same 128, so an unchanged colour survives a round trip.
    pColorBox->SetColor(LGuiColor(uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)));
    LToolTip tip;
    UpdateTool(tip, 1002, "Default Line Color", nullptr, nullptr, 0);
    char text[64];
    snprintf(text, sizeof text, "Default Line Width (%s):", "mm");
    AddStatic(1005, text, label, 0, -300, 200, 21);
    LInputFlags plain;
    AddInputUpDown(1006, plain, 0, -300, 100);
    width.Init(*this, 1006);
    width.SetDecimalFormat(*this, 2);
    width.SetMinValue(0);
    width.SetMaxValue(100);
    width.SetStep(0.25);
    width.SetValue(*this, LUserSettingGet<double>(kKDSettingsSection, "DefaultLineWidth", 0.4));
    AddStatic(1003, "Default Dash Type:", label, 0, -300, 200, 21);
    AddPullDownList(1004, 0, -300, 100, 21);
    // The list index doubles as the stored dash type, so the order of kKDDashNames is part of the
    // settings format.
    for (int i = 0; i < 6; ++i) (void)PDLAddString(1004, kKDDashNames[i], (unsigned long)i);
    PDLSetCurSel(1004, LUserSettingGet<int>(kKDSettingsSection, "DefaultDashType", 0));
}

void KDLineSettingsPage::LayoutControls(int x, int y, int w, int h)
{
    // The base layout runs first because the rows below take their vertical positions from the
    // labels 13600 to 13602.
    LPropertyPage::LayoutControls(x, y, w, h);
    const double ux = fCharWidthPixels, uy = fCharHeightPixels;
    auto round = [](double v) { return int(v + 0.5); };
    const int w5 = MeasureStaticTextWidthPixels(1005);
    int cw = 0, ch = 0;
    GetClientSize(cw, ch);
    // The field column starts right of the measured width label. With a label of 150 pixels, ux 8
    // and a client width of 600, left is 150 + 15 + 16 = 181 and field is 480 - 150 - 16 - 30 =
    // 284, ending at 465.
    const int left = w5 + round(1.875 * ux) + round(2 * ux);
    const int field = int(0.8 * cw) - w5 - round(2 * ux) - 2 * round(1.875 * ux);
    int lx = 0, ly = 0, lw = 0, lh = 0;
    GetControlPixels(13600, lx, ly, lw, lh);
    MoveControlPixels(1002, left, ly, round(4 * ux), round(1.23 * uy));
    GetControlPixels(13601, lx, ly, lw, lh);
    MoveControlPixels(1006, left, ly, field, round(1.29 * uy));
    GetControlPixels(13602, lx, ly, lw, lh);
    MoveControlPixels(1004, left, ly, field, round(1.23 * uy));
    // lx and ly still hold the position of label 13602, so the reset button sits two row heights
    // below the dash row.
    MoveControlPixels(13603, lx, ly + 2 * round(1.23 * uy), field, round(1.23 * uy));
}

void KDLineSettingsPage::Command(int id, int detail)
{
    if (id != 13603) {
        // The colour box's bracket commands (2000 to 2002) need nothing here.
        if (id < 2000 || id > 2002) LPropertyPage::Command(id, detail);
        return;
    }
    // Resets the members and controls only; nothing is stored until CmOk.
    red = green = blue = 0;
    if (pColorBox) pColorBox->SetColor(LGuiColor(0, 0, 0));
    width.SetValue(*this, 0.4);
    PDLSetCurSel(1004, 0);
}

bool KDLineSettingsPage::CmOk()
{
    const double typed = UDGetDoubleUnclamped(1006);
    // An excessive width is replaced by the limit and OK is refused, so the user sees the
    // corrected value before confirming again. The negated comparison sends a NaN this way too.
    if (!(typed <= 100)) {
        width.SetValue(*this, 100);
        return false;
    }
    if (typed < 0) {
        width.SetValue(*this, 0);
        return false;
    }
    if (pColorBox) {
        const LGuiColor c = pColorBox->GetColor();
        red = uint8_t(c.red >> 8);
        green = uint8_t(c.green >> 8);
        blue = uint8_t(c.blue >> 8);
    }
    // The writes start only after both width checks, so a refused width leaves the stored colour
    // and dash type alone.
    KDSettingSetInt("DefaultLineColorRed", red);
    KDSettingSetInt("DefaultLineColorGreen", green);
    KDSettingSetInt("DefaultLineColorBlue", blue);
    char number[64];
    KDFormatSettingNumber(typed, 16, number);
    KDSettingSet("DefaultLineWidth", number);
    KDSettingSetInt("DefaultDashType", PDLGetCurSel(1004));
    return true;
}

void KDLineSettingsPage::CmHelp()
{
    LOpenHelpPage(hView, "options_shape");
}
