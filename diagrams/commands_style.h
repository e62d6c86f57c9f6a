// Commands recorded after an edit of an object's text or styles, of the page setup, of the
// view's guides, of an image changed by the flood fill, and of the lane or tab count of the
// catalogue symbols that have one. Most exchange the state they hold with the document's, so
// Undo and Execute are the same step.
#pragma once

#include "catalogueedit.h"

#include <cstdint>

#include "command.h"
#include "llib/gen/list.h"
#include "llib/graphics/imagebuffer.h"

class KDBrush;
class KDStroke;
class KDDocumentView;
class KDSymbolWebsiteTabBar;
class LRichTextArea;
struct KDGuide;

// --- Text and styles ---

class EditTextCommand : public KDCommand {
public:
    // Takes the text (null: the object had none).
    EditTextCommand(KDObject* object, LRichTextArea* text, KDDocumentManager* manager);
    ~EditTextCommand() override;

    const char* GetName() const override { return "Edit Text"; }
    void Execute() override;
    void Undo() override { Execute(); }

    KDObject* pObject = nullptr;            // not owned
    LRichTextArea* pText = nullptr;         // owned; may be null
    KDDocumentManager* pManager = nullptr;  // not owned
};

class ApplyTextStyleCommand : public KDCommand {
public:
    // Takes the objects; copies one style per object. created (may be null): true for each
    // object that had no text before the style gave it an empty one, so that undo takes it away.
    ApplyTextStyleCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects,
                          const LArray<LRichTextArea>& styles, const LArray<bool>* created = nullptr);

    const char* GetName() const override { return "Apply Text Style"; }
    void Execute() override;
    void Undo() override { Execute(); }

    LSizedArray<KDObject*> arObjects;       // not owned
    LArray<LRichTextArea> arStyles;         // one per object
    LArray<bool> arCreated;                 // the object's text came with the style
    KDDocumentManager* pManager = nullptr;  // not owned
};

class ApplyFillBrushCommand : public KDCommand {
public:
    // Takes the objects and the brushes (one per object, null for none).
    ApplyFillBrushCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects, LSizedArray<KDBrush*>& brushes);
    ~ApplyFillBrushCommand() override;

    const char* GetName() const override { return "Apply Fill Brush"; }
    void Execute() override;
    void Undo() override { Execute(); }

    LSizedArray<KDObject*> arObjects;       // not owned
    KDDocumentManager* pManager = nullptr;  // not owned
    LSizedArray<KDBrush*> arBrushes;        // owned, each may be null
};

class ApplyStrokeCommand : public KDCommand {
public:
    // Takes the objects and the strokes (one per object, null for none).
    ApplyStrokeCommand(KDDocumentManager* manager, LSizedArray<KDObject*>& objects, LSizedArray<KDStroke*>& strokes);
    ~ApplyStrokeCommand() override;

    const char* GetName() const override { return "Apply Line Style"; }
    void Execute() override;
    void Undo() override { Execute(); }

    LSizedArray<KDObject*> arObjects;       // not owned
    KDDocumentManager* pManager = nullptr;  // not owned
    LSizedArray<KDStroke*> arStrokes;       // owned, each may be null
};

// --- Page setup ---

// Holds the page values from before the change, in the order paper size, height, width, bleed.
class SetPaperCommand : public KDCommand {
public:
    SetPaperCommand(KDDocumentManager* manager, int32_t paperSize, float height, float width, float bleed);

    const char* GetName() const override { return "Page Setup"; }
    void Execute() override;
    void Undo() override { Execute(); }

    KDDocumentManager* pManager = nullptr;  // not owned
    int32_t nPaperSize = 0;
    float fHeight = 0;  // millimetres
    float fWidth = 0;
    float fBleed = 0;
};

// The page values and the print scale.
class SetDocumentOutputCommand : public SetPaperCommand {
public:
    SetDocumentOutputCommand(KDDocumentManager* manager, int32_t paperSize, float height, float width, float bleed,
                             float scale);

    void Execute() override;

    float fScale = 1;
};

// What the page setup dialog records after applying its values, given the values from before:
// null when nothing changed (the paper size equal, the rest within the tolerance), a
// SetPaperCommand when the scale stayed, else a SetDocumentOutputCommand.
KDCommand* KDPageSetupUndo(KDDocumentManager* manager, int32_t paperSize, float height, float width, float bleed,
                           float scale);

// --- Guides ---

class CreateGuideCommand : public KDCommand {
public:
    CreateGuideCommand(KDGuide* guide, KDDocumentView* view) : pGuide(guide), pView(view) {}

    const char* GetName() const override { return "Create Guide"; }
    void Execute() override;
    void Undo() override;

    KDGuide* pGuide = nullptr;        // not owned
    KDDocumentView* pView = nullptr;  // not owned
};

class MoveGuideCommand : public KDCommand {
public:
    MoveGuideCommand(KDDocumentView* view, KDGuide* guide, float before, float after)
        : pView(view), pGuide(guide), fBefore(before), fAfter(after)
    {
    }

    const char* GetName() const override { return "Move Guide"; }
    void Execute() override;
    void Undo() override;

    KDDocumentView* pView = nullptr;  // not owned
    KDGuide* pGuide = nullptr;        // not owned
    float fBefore = 0;
    float fAfter = 0;
};

// Built before the guides are marked absent; remembers the guides present then, which are the
// ones undo brings back.
class DeleteGuidesCommand : public KDCommand {
public:
    explicit DeleteGuidesCommand(KDDocumentView* view);

    const char* GetName() const override { return "Delete Guides"; }
    void Execute() override;
    void Undo() override;

    KDDocumentView* pView = nullptr;  // not owned
    LVector<KDGuide*> arDeleted;      // not owned
};

// --- Flood fill of an image symbol ---

// Recorded after the fill gave the symbol a new resource with the filled pixels.
class FillImageCommand : public KDCommand {
public:
    // previous: the symbol's former resource when the fill took its last hold (it left the
    // document; the command takes it), else null. pixels: the former resource's pixels, copied.
    FillImageCommand(KDDocumentManager* manager, KDObject* object, KDImageResource* previous,
                     const LImageBuffer* pixels);
    ~FillImageCommand() override;

    const char* GetName() const override { return "Fill Image"; }
    void Execute() override;
    void Undo() override;

    KDDocumentManager* pManager = nullptr;  // not owned
    KDObject* pObject = nullptr;            // not owned
    KDImageResource* pPrevious = nullptr;   // owned while out of the document
    LImageBuffer imgPrevious;               // a copy of the former pixels
    KDImageResource* pNew = nullptr;        // owned while out of the document
    int nObjectType = 0;
    bool bPreviousInDocument = false;
    bool bNewInDocument = true;

private:
    // Frees the symbol's hold; what comes back is kept when it is one of ours, else destroyed.
    void Release();
    void Hold(KDImageResource* resource);
};

// --- Catalogue symbols with a count of parts ---

class EditSwimlaneCommand : public KDCommand {
public:
    // A null symbol makes a command that changes nothing.
    EditSwimlaneCommand(KDSymbolSwimlane* symbol, unsigned long before, unsigned long after)
        : pSymbol(symbol), nBefore(before), nAfter(after)
    {
    }

    const char* GetName() const override { return "Edit Swimlane"; }
    void Execute() override;
    void Undo() override;

    KDSymbolSwimlane* pSymbol = nullptr;  // not owned
    unsigned long nBefore = 0;
    unsigned long nAfter = 0;
    // The lanes before and after the action, when the pool keeps them: undo and redo then put
    // those very cells back instead of counting lanes.
    bool bStates = false;
    KDSwimlaneState before, after;
};

// Recorded after the bar went from before to after tabs; takes the tabs that change took away.
// Whichever step takes tabs away keeps them, and the step back puts those very tabs back.
class EditWireframeTabCommand : public KDCommand {
public:
    EditWireframeTabCommand(KDSymbolWebsiteTabBar* symbol, unsigned long before, unsigned long after);
    ~EditWireframeTabCommand() override;

    const char* GetName() const override { return "Edit Wireframe Tab"; }
    void Execute() override { CountTo(nAfter); }
    void Undo() override { CountTo(nBefore); }

    KDSymbolWebsiteTabBar* pSymbol = nullptr;  // not owned
    unsigned long nBefore = 0;
    unsigned long nAfter = 0;
    LVector<KDSymbol*> arTabs;  // owned: the tabs out of the bar

private:
    void CountTo(unsigned long count);
};
