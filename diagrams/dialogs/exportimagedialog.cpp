/*
 * Lets the user choose resolution, margin and background for a raster image export and remembers
 * the choice in the user settings. The constructor loads the stored values, InitDialog puts them
 * into the controls, and CmOk reads the controls back into the public fields and stores them. The
 * caller reads the fields after OpenModal has answered true; before that they hold the stored
 * values. Colour channels are 16 bits wide with the value in the high byte, while the settings
 * keep 0 to 255.
 */
#include "dialogs/exportimagedialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "llib/gen/darktheme.h"
#include "llib/gen/settings.h"
#include "llib/gtk/input.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/statictext.h"
#include "llib/gui/helplinks.h"

static const char kKDExportImageSection[] = "Settings";

// --- Settings ---

// A stored 8-bit channel, clamped.
static uint16_t KDExportImageChannel(const char* key)
{
    // A stored 128 becomes 0x8000; a stored 300 is first cut to 255 and becomes 0xFF00.
    int v = LUserSettingGet<int>(kKDExportImageSection, key, 255);
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return uint16_t(v << 8);
}

void KDExportImageSettings::Load()
{
    resolution = LUserSettingGet<int>(kKDExportImageSection, "ExportImageDPI", 72);
    margin = LUserSettingGet<int>(kKDExportImageSection, "ExportImageMargin", 0);
    char text[260] = {};
    _LUserSettingGetString(kKDExportImageSection, "ExportImageBackground", "", text);
    colourBackground = text[0] != '0';
    colour[0] = KDExportImageChannel("ExportImageColorR");
    colour[1] = KDExportImageChannel("ExportImageColorG");
    colour[2] = KDExportImageChannel("ExportImageColorB");
}

bool KDExportImageSettings::Store() const
{
    char text[32];
    bool ok = true;
    snprintf(text, sizeof text, "%d", resolution);
    // The call stands before "&& ok", so each setting is still written after an earlier one has
    // failed. The other way round, the first failure would skip the rest.
    ok = LUserSettingSetString(kKDExportImageSection, "ExportImageDPI", text) && ok;
    snprintf(text, sizeof text, "%d", margin);
    ok = LUserSettingSetString(kKDExportImageSection, "ExportImageMargin", text) && ok;
    ok = LUserSettingSetString(kKDExportImageSection, "ExportImageBackground", colourBackground ? "1" : "0") && ok;
    static const char* const kKeys[3] = {"ExportImageColorR", "ExportImageColorG", "ExportImageColorB"};
    for (int i = 0; i < 3; ++i) {
        // Reverses the shift made on loading: 0x8000 is stored as 128. Anything in the low byte is
        // dropped.
        snprintf(text, sizeof text, "%d", colour[i] >> 8);
        ok = LUserSettingSetString(kKDExportImageSection, kKeys[i], text) && ok;
    }
    return ok;
}

bool KDExportImageAllowsTransparency(const char* path)
{
    // The dot is looked for after the last slash, so the folder's dot in "/a.png/chart" is not
    // taken for an extension. path must not be null.
    const char* slash = strrchr(path, '/');
    const char* dot = strrchr(slash ? slash + 1 : path, '.');
    if (!dot) return false;
    static const char* const kTransparent[] = {".gif", ".png", ".bmp", ".tiff", ".tif", ".jpg2"};
    for (const char* e : kTransparent)
        if (strcasecmp(dot, e) == 0) return true;
    return false;
}

// --- Dialog ---

static void KDExportImageCopy(char* field, const char* text)
{
    // A null text becomes an empty one, for which InitDialog puts in its default. Longer texts are
    // cut to 259 bytes.
    snprintf(field, 260, "%s", text ? text : "");
}

KDExportImageDialog::KDExportImageDialog(const char* caption_, const char* okText_, bool transparency)
    : transparencyAllowed(transparency)
{
    KDExportImageCopy(caption, caption_);
    KDExportImageCopy(okText, okText_);
    KDExportImageSettings stored;
    stored.Load();
    resolution = stored.resolution;
    margin = stored.margin;
    colourBackground = stored.colourBackground;
    memcpy(colour, stored.colour, sizeof colour);
}

KDExportImageDialog::~KDExportImageDialog()
{
    swatch.DestroyPaintControl();
}

bool KDExportImageDialog::OpenModal(GtkWidget* parent)
{
    // This size is only a start: InitDialog resizes the dialog to 320 x 220 times the backing
    // scale.
    return OpenBlankNonResizable(parent, 160, 110);
}

void KDExportImageDialog::InitDialog()
{
    if (LDarkThemeIsEnabledGlobal()) DarkThemeInitLXA();
    SetCaption(caption[0] ? caption : "Export Image");
    LStaticFlags label;
    AddStatic(kKDExportImageResolutionLabel, "Resolution (DPI):", label);
    AddStatic(kKDExportImageMarginLabel, "Margin (Pixels):", label);
    AddStatic(kKDExportImageBackgroundLabel, "Background", label);
    LInputFlags number;
    number.bNumberOnly = true;
    AddInputUpDown(kKDExportImageResolution, number);
    UDInit(kKDExportImageResolution, 1, 1000, 10);
    UDSetInt(kKDExportImageResolution, resolution);
    AddInputUpDown(kKDExportImageMargin, number);
    UDInit(kKDExportImageMargin, 0, 1000, 1);
    UDSetInt(kKDExportImageMargin, margin);
    AddRadioButtonGroup();
    AddRadioButton(kKDExportImageTransparent, "Transparent");
    AddRadioButton(kKDExportImageColour, "Color:");
    (void)LMacWindowAddPaintControl(*this, kKDExportImageSwatch);
    swatch.Init(*this, kKDExportImageSwatch);
    swatch.colour = LGuiColor(colour[0], colour[1], colour[2]);
    LToolTip tip;
    UpdateTool(tip, kKDExportImageSwatch, "Background Color", nullptr, nullptr, 0);
    AddOkCancel(okText[0] ? okText : "Export");
    // With transparency the dialog opens on "Transparent" whatever was stored; the stored
    // choice is kept in colourBackground.
    if (transparencyAllowed) {
        SetRadioCheck(kKDExportImageTransparent, true);
    }
    else {
        SetRadioCheck(kKDExportImageColour, true);
        EnableControl(GetControlHandle(hView, kKDExportImageTransparent), false);
    }
    // Reads the radio buttons, so it has to follow their setup above.
    EnableSwatch();
    const double s = GetBackingScaleFactor();
    // The size is set before GetClientSize, because the layout is computed from the client area
    // that results.
    SizeDialogPixels(int(320 * s), int(220 * s));
    int w = 0, h = 0;
    GetClientSize(w, h);
    LayoutControls(w, h);
}

void KDExportImageDialog::LayoutControls(int width, int height)
{
    const double s = GetBackingScaleFactor();
    const double lh = fCharHeightPixels;
    const auto T = [](double v) { return int(v); };
    const auto R = [](double v) { return int(v + 0.5); };
    // At scale 1 and a character height of 16, a is R(19.68) = 20 and the rows start at 20, 50, 80
    // and 110, each a + t10 = 30 below the one before.
    const int a = R(1.23 * lh);
    const int t10 = T(10 * s), t20 = T(20 * s);
    const int inputX = T(160 * s) + T(60 * s), inputW = T(80 * s), inputH = R(1.29 * lh);
    const int rowResolution = 2 * t10, rowMargin = a + 3 * t10, rowLabel = 2 * a + 4 * t10;
    const int rowBackground = 3 * a + 5 * t10;
    MoveControlPixels(kKDExportImageResolutionLabel, t20, rowResolution, T(160 * s), a);
    MoveControlPixels(kKDExportImageResolution, inputX, rowResolution, inputW, inputH);
    MoveControlPixels(kKDExportImageMarginLabel, t20, rowMargin, T(160 * s), a);
    MoveControlPixels(kKDExportImageMargin, inputX, rowMargin, inputW, inputH);
    MoveControlPixels(kKDExportImageBackgroundLabel, t20, rowLabel, T(160 * s), a);
    MoveControlPixels(kKDExportImageColour, 2 * t20, rowBackground, 3 * a, a);
    // The swatch is half as tall again as its row, so a negative offset centres it: a = 20 gives
    // side 30 and (20 - 30) / 2 = -5.
    const int side = T(1.5 * a);
    MoveControlPixels(kKDExportImageSwatch, 3 * a + 2 * t20 + t10, rowBackground + (a - side) / 2, side, side);
    const int wide = 5 * a + (LDarkThemeIsEnabledGlobal() ? R(1.25 * fCharWidthPixels) : 0);
    MoveControlPixels(kKDExportImageTransparent, 3 * a + 2 * t20 + side + T(50 * s), rowBackground, wide, a);
    LayoutOkCancelHelp(t10, t10, width - 2 * t10, height - 2 * t10);
}

void KDExportImageDialog::EnableSwatch()
{
    GtkWidget* view = GetControlHandle(hView, kKDExportImageSwatch);
    if (view) EnableControl(view, GetRadioCheck(kKDExportImageColour));
}

void KDExportImageDialog::Command(int id, int detail)
{
    if (id == kKDExportImageColour || id == kKDExportImageTransparent) {
        // Both buttons are set from the id, so just one of them is on when EnableSwatch reads
        // them.
        SetRadioCheck(kKDExportImageColour, id == kKDExportImageColour);
        SetRadioCheck(kKDExportImageTransparent, id == kKDExportImageTransparent);
        EnableSwatch();
        return;
    }
    // A changed colour needs no handling here, since CmOk takes it from the swatch itself.
    if (id == kKDExportImageSwatch) return;
    LDialog::Command(id, detail);
}

bool KDExportImageDialog::CmOk()
{
    resolution = UDGetInt(kKDExportImageResolution);
    margin = UDGetInt(kKDExportImageMargin);
    // Without transparency the background counts as a colour whatever the buttons show, and that
    // is also what gets stored. The swatch's colour is taken even when "Transparent" is chosen, so
    // it is there again the next time.
    colourBackground = !transparencyAllowed || GetRadioCheck(kKDExportImageColour);
    colour[0] = swatch.colour.red;
    colour[1] = swatch.colour.green;
    colour[2] = swatch.colour.blue;
    KDExportImageSettings stored;
    stored.resolution = resolution;
    stored.margin = margin;
    stored.colourBackground = colourBackground;
    memcpy(stored.colour, colour, sizeof colour);
    // The export goes on with the values shown even when the settings file cannot be written.
    (void)stored.Store();
    return true;
}

void KDExportImageDialog::CmHelp()
{
    LOpenHelpPage(hView, "exportimagedlg");
}
