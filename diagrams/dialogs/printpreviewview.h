// The print preview's paint control: one page tile of the document as it prints, or the whole
// diagram fitted onto the paper, on a grey ground. Its Draw also serves the one-page print and
// the preview's one-page PDF.
#pragma once

#include "llib/gtk/paintcontrol.h"
#include "vmath2.h"

class KDDocument;
class KDDocumentView;
class KDPainter;

// The grey around the page and the least margin of it, in pixels.
constexpr int kKDPrintPreviewGrey = 172;
constexpr int kKDPrintPreviewMargin = 15;

class KDPrintPreviewView : public LPaintControlPrePaint {
public:
    KDPrintPreviewView(KDDocumentView* view, KDDocument* document_) : documentView(view), document(document_) {}
    ~KDPrintPreviewView() override;
    KDPrintPreviewView(const KDPrintPreviewView&) = delete;
    KDPrintPreviewView& operator=(const KDPrintPreviewView&) = delete;

    // The current page (or in fit mode the whole diagram) with matrix from page millimetres to
    // the output. Nothing when the page setup leaves no room.
    void Draw(KDPainter& painter, const Mat2<float>& matrix);
    void Prepaint(LPaintContext& context) override;

    // The scene matrix of fit mode before the output matrix: the diagram scaled onto the paper
    // less its bleed, its top-left corner at the bleed corner. False when there is nothing to
    // fit or no room to fit it in.
    [[nodiscard]] bool FitMatrix(const Mat2<float>& output, Mat2<float>& matrix) const;

    KDDocumentView* documentView = nullptr;  // not owned
    KDDocument* document = nullptr;          // not owned
    unsigned column = 0, row = 0;            // the tile shown
    bool fit = false;
};
