// The shared text measurer of the rich text layout: measures through a painter over a 1 x 1
// image buffer, and lays whole runs out with Pango to give every character's advance.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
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

    LImageBuffer buffer;
    LImageBufferPainter* painter = nullptr;  // owned
    LDrawTextFormat format;
    LFontAttributes font;
    pthread_mutex_t lock;

private:
    struct FontCache;

    void MeasurePiece(const char* text, uint64_t byteCount, float* widths, float* heights);
    // Gives the painter's context the current font; done only when it measures.
    void UpdatePainterFont();

    // A font map of its own: Pango's default one belongs to the thread that made it.
    PangoFontMap* fontMap = nullptr;  // owned
    PangoContext* context = nullptr;  // owned
    PangoLayout* layout = nullptr;    // owned
    float ascent = 0;
    float descent = 0;
    float lineHeight = 0;
    FontCache* fontCache = nullptr;  // owned: fonts already made, with their metrics
    bool painterFontStale = true;
};

// The one measurer all rich text areas share, made on first use and destroyed at exit.
LTextMeasurement& LTextMeasurementGetShared();
// Makes the shared measurer the one new rich text areas use. Start-up calls it once, before any
// text is laid out; calling it again does nothing more.
void LTextMeasurementInstall();
