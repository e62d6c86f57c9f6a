// Fonts: the platform-neutral description (LFontAttributes), the native font of controls and
// dialogs (LGuiFont), the list of installed families, and the text box format.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlistable.h"
#include "llib/gui/geometry.h"

struct _PangoFontDescription;
typedef struct _PangoFontDescription PangoFontDescription;
struct _PangoContext;
typedef struct _PangoContext PangoContext;
struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// The platform's label font: its family (resolved through the program's font aliases) and size
// in points.
extern const char* const kLGuiSystemFontFamily;
constexpr float kLGuiSystemFontSize = 13.0f;

// Loads the program's font aliases into fontconfig (Lucida Grande, Arial, Helvetica, Times,
// Times New Roman, Courier and Courier New to the fonts the setup installs). Runs once; every
// font operation calls it, and start-up should call it before the toolkit starts.
void LGuiFontsInitialize();

// Text rendering options of every Pango context the program lays out text in: no hinting and
// metrics that are not rounded, so that layout does not depend on the screen.
void LGuiFontApplyContextOptions(PangoContext* context);

// --- LFontAttributes ---

enum LFontUnitKind : int32_t {
    LFontUnitNone = 0,          // 12 points
    LFontUnitPoint = 1,
    LFontUnitPoints = 2,
    LFontUnitMillimetre = 3,    // size / 25.4 * 72 points
    LFontUnitDrawing = 4,       // units of the drawing's own coordinates
};

enum LFontStyleBits : int32_t {
    LFontStyleBold = 1,
    LFontStyleItalic = 2,
    LFontStyleUnderline = 4,
    LFontStyleStrikeThrough = 8,
};

struct LFontAttributes {
    char name[260] = {};  // family name, at most 259 bytes
    float size = 0;
    int32_t unitKind = LFontUnitNone;
    int32_t style = 0;

    // For unit kinds 1, 2 and 4: the ascent and descent of the named font at size points;
    // 0 for every other kind. Safe to call from any thread.
    float GetAscent() const;
    float GetDescent() const;
};

// The first characters UTF-8 characters of text, drawn with their left and top at origin.
struct LTextPiece {
    const char* text;
    unsigned long characters;
    LPointTemplate<float> origin;
};

// --- LDrawTextFormat ---

enum LAlignmentX : int32_t { LAlignmentXLeft = 0, LAlignmentXCentre = 1, LAlignmentXRight = 2 };
enum LAlignmentY : int32_t { LAlignmentYTop = 0, LAlignmentYMiddle = 1, LAlignmentYBottom = 2 };
enum LTextWrapping : int32_t { LTextWrappingNone = 0, LTextWrappingWrap = 1 };
enum LTextTrimming : int32_t {
    LTextTrimmingNone = 0,
    LTextTrimmingCharacter = 1,
    LTextTrimmingWord = 2,
    LTextTrimmingEllipsis = 3,
};

struct LDrawTextFormat {
    LAlignmentX horizontal = LAlignmentXLeft;
    LAlignmentY vertical = LAlignmentYTop;
    LTextWrapping wrapping = LTextWrappingNone;
    LTextTrimming trimming = LTextTrimmingNone;
    uint32_t reserved0 = 0;  // not read by measuring or drawing
    uint8_t reservedFlag = 0;
    uint32_t reserved1 = 0;

    LDrawTextFormat() = default;
    LDrawTextFormat(LAlignmentX h, LAlignmentY v, LTextWrapping w = LTextWrappingNone, LTextTrimming t = LTextTrimmingNone)
        : horizontal(h), vertical(v), wrapping(w), trimming(t) {}
};

// --- LGuiFont ---

// Style argument of the control-based constructors: 0 takes the style from the control's font,
// 2 turns it on, any other value turns it off.
typedef int32_t LFontStyleValue;

class LGuiFont {
public:
    LGuiFont() = default;
    // A font of the named family (or the label font when there is none of that name).
    LGuiFont(int size, bool bold, bool underline, bool italic, const char* name, bool strikeThrough);
    LGuiFont(const LGuiFont& other);
    LGuiFont& operator=(const LGuiFont& other);
    ~LGuiFont();

    // The one place native fonts are made: by family (through the aliases), then by PostScript
    // or full name, else the label font of that size. weight 100..900 when not 0.
    void CocoaFontCreate(const char* name, float size, bool bold, bool italic, int weight);

    // The label font of sizeOffset + backing scale * system size.
    void CreateFromDialog(GtkWidget* view, int sizeOffset, bool bold, bool underline);
    // CreateFromControl without a view, sizeFactor times the view's backing scale.
    void CreateFromDialog(GtkWidget* view, float sizeFactor, const char* name, LFontStyleValue bold,
                          LFontStyleValue italic, LFontStyleValue underline, LFontStyleValue strikeThrough);
    // name at the control font's size times sizeFactor, styles from the values (0: the control's).
    void CreateFromControl(GtkWidget* view, float sizeFactor, const char* name, LFontStyleValue bold,
                           LFontStyleValue italic, LFontStyleValue underline, LFontStyleValue strikeThrough);
    // The control font's family at its size plus sizeOffset.
    void CreateFromControl(GtkWidget* view, int sizeOffset, bool bold, bool underline);

    void SetFont(const LGuiFont& other);
    void SetBold(bool bold);

    // Whether the native font has the bold (weight 600 or more) or italic trait.
    bool IsBold() const;
    bool IsItalic() const;
    // Point size of the native font; 0 without one.
    float GetPointSize() const;
    // Releases the native font.
    void ReleaseFont();

    PangoFontDescription* font = nullptr;  // owned
    bool systemFont = true;
    bool underline = false;
    bool strikeThrough = false;
};

class LGuiFontEx : public LGuiFont {
public:
    LGuiFontEx() = default;
    explicit LGuiFontEx(const LGuiFont& other);
};

// name, point size (unit kind 2) and the bold, italic, underline and strike-through bits of
// the font; the other style bits are left as they were.
void LGuiFontGetAttributes(const LGuiFont& font, LFontAttributes& attributes);

// What the toolkit tells fonts about its controls. Until one is installed, views have no font
// of their own and a backing scale of 1.
class LGuiFontToolkit {
public:
    // The control view's font (its own, or the label font of the system size); false when the
    // view gives none.
    virtual bool GetControlFont(GtkWidget* view, LGuiFont& font) = 0;
    virtual double GetBackingScaleFactor(GtkWidget* view) = 0;

protected:
    ~LGuiFontToolkit() = default;
};
// Installs the toolkit's side (not owned); null removes it.
void LGuiFontSetToolkit(LGuiFontToolkit* toolkit);

// --- Installed families ---

// Whether some installed member of the family has the traits (1 italic, 2 bold).
bool LMacFontFamilyHasTrait(const char* family, int traitMask);

struct LFontsInstalledMembers;

class LFontsInstalledIterator {
public:
    LFontsInstalledIterator();
    ~LFontsInstalledIterator();
    LFontsInstalledIterator(const LFontsInstalledIterator&) = delete;
    LFontsInstalledIterator& operator=(const LFontsInstalledIterator&) = delete;

    // Lists the families installed now, deduplicated and sorted in byte order; current on the first.
    void CreateList();

    bool IsValid() const { return current != nullptr; }
    void Next()
    {
        if (current) current = current->next;
    }
    const char* operator*() const { return current ? current->text : ""; }

    bool HasBoldStyle() const;
    bool HasItalicStyle() const;

    // The family one of whose members has this PostScript name; null when none.
    const char* GetFontName(const char* postScriptName) const;
    // The PostScript name of the family's regular, upright face of normal width, or of the
    // member nearest to it; null when unknown or without members.
    const char* GetPostScriptName(const char* family) const;

    LList<LStringListable> families;
    LStringListable* current = nullptr;  // not owned: an element of families
    LFontsInstalledMembers* members = nullptr;  // owned
};
