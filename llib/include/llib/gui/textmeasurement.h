// The shared text measurer of the rich text layout and the SVG reader: lays text out with Pango
// (which needs fontconfig only, no display) to give whole widths and every character's advance.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "llib/gui/font.h"
#include "llib/gui/richtextarea.h"

struct _PangoLayout;
typedef struct _PangoLayout PangoLayout;
struct _PangoContext;
typedef struct _PangoContext PangoContext;
struct _PangoFontMap;
typedef struct _PangoFontMap PangoFontMap;

class LTextMeasurement final : public LRichTextMeasurer {
public:
    LTextMeasurement();
    ~LTextMeasurement();
    LTextMeasurement(const LTextMeasurement&) = delete;
    LTextMeasurement& operator=(const LTextMeasurement&) = delete;

    void Lock() override { pthread_mutex_lock(&lock); }
    void Unlock() override { pthread_mutex_unlock(&lock); }
    void SetFont(const LFontAttributes& attributes) override;
    void MeasureText(float& width, float& height, const char* text, uint64_t characterCount) override;
    void MeasureCharacters(const char* text, uint64_t byteCount, float* widths, float* heights) override;
    float GetAscent() override { return ascent; }
    float GetDescent() override { return descent; }

    // Lines kept measured at most, and the longest kept (bytes): a line measured again in the
    // same font is not shaped again.
    static constexpr size_t kKeptLines = 16384;
    static constexpr uint64_t kLongestKept = 256;
    // Lines this measurer has shaped since it was made (a kept line measured again is not counted).
    uint64_t linesShaped() const { return nLinesShaped; }

    LFontAttributes font;
    pthread_mutex_t lock;

private:
    struct FontCache;
    struct Shaping;
    struct KeptLines;

    void MeasurePiece(const char* text, uint64_t byteCount, float* widths, float* heights);
    // MeasurePiece, or what it gave for the same line in the same font before.
    void MeasureKeptPiece(const char* text, uint64_t byteCount, float* widths, float* heights);
    // Printable ASCII of one line, itemised and shaped as a layout of it is, without the line
    // breaking and lines a layout adds; false (nothing stored) for any other text.
    bool MeasureShaped(const char* text, uint64_t byteCount, float* widths, float* heights);
    // The item every line of printable ASCII (with letters, or without) itemises to in the
    // current font; null where the font has no such one item.
    struct _PangoItem* ModelItem(bool letters);
    // Width of the widest line and height of all lines of valid UTF-8 text.
    void MeasureLayout(const char* text, uint64_t byteCount, float& width, float& height);

    // A font map of its own: Pango's default one belongs to the thread that made it.
    PangoFontMap* fontMap = nullptr;  // owned
    PangoContext* context = nullptr;  // owned
    PangoLayout* layout = nullptr;    // owned
    float ascent = 0;
    float descent = 0;
    float lineHeight = 0;
    FontCache* fontCache = nullptr;  // owned: fonts already made, with their metrics
    Shaping* shaping = nullptr;      // owned: what MeasureShaped reuses from call to call
    KeptLines* kept = nullptr;       // owned: lines measured, by font and text
    uint64_t nLinesShaped = 0;
};

// The one measurer all rich text areas share, made on first use and kept to the end of the
// process (text may still be measured while other objects are destroyed at exit). It is the
// default measurer whenever no other one is installed.
LTextMeasurement& LTextMeasurementGetShared();
// Makes the shared measurer the one new rich text areas use; calling it again does nothing more.
void LTextMeasurementInstall();
