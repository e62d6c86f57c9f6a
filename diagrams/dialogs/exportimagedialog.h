// The export dialog of raster images: resolution, margin and background (transparent or a
// colour), read from and written back to the user settings.
#pragma once

#include <cstdint>

#include "llib/gtk/dialog.h"
#include "colorcontrols.h"

// Control ids.
enum : int {
    kKDExportImageResolution = 101,
    kKDExportImageMargin = 103,
    kKDExportImageSwatch = 106,
    kKDExportImageColour = 107,
    kKDExportImageTransparent = 108,
    kKDExportImageResolutionLabel = 201,
    kKDExportImageMarginLabel = 202,
    kKDExportImageBackgroundLabel = 203,
};

// The settings of section "Settings" the dialog keeps.
struct KDExportImageSettings {
    int resolution = 72;         // "ExportImageDPI"
    int margin = 0;              // "ExportImageMargin"
    bool colourBackground = true;  // "ExportImageBackground": "0" transparent, anything else colour
    uint16_t colour[3] = {0xFF00, 0xFF00, 0xFF00};  // "ExportImageColorR/G/B", the value in the high byte

    void Load();
    // False when a setting could not be written.
    [[nodiscard]] bool Store() const;
};

class KDExportImageDialog : public LDialog {
public:
    // Empty texts give the caption "Export Image" and the button "Export".
    KDExportImageDialog(const char* caption, const char* okText, bool transparencyAllowed);
    ~KDExportImageDialog();

    void InitDialog() override;
    void Command(int id, int detail) override;
    bool CmOk() override;
    void CmHelp() override;
    // Places the controls for a client size in pixels.
    void LayoutControls(int width, int height);

    // Opens blank over parent, sized 320 x 220 points; true on OK.
    bool OpenModal(GtkWidget* parent);

    int resolution = 72;
    int margin = 0;
    bool colourBackground = true;
    uint16_t colour[3] = {0xFF00, 0xFF00, 0xFF00};
    KDColorBoxControl swatch{kKDExportImageSwatch};  // the background colour; sends 106 when it changed
    char caption[260] = {};
    char okText[260] = {};
    bool transparencyAllowed = false;

private:
    void EnableSwatch();
};

// The export formats that may keep a transparent background, by the path's extension.
[[nodiscard]] bool KDExportImageAllowsTransparency(const char* path);
