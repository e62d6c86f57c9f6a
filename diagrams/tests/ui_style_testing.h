// A started main window with one blank document for the tests of the style pop-ups and the
// properties dialog: shapes, connectors and images to select, the pages of the open pop-ups,
// and the undo steps read from the editor's history.
#pragma once

#include <initializer_list>
#include <string>

#include "connector.h"
#include "dialogs/filldialog.h"
#include "dialogs/linedialog.h"
#include "dialogs/objectpropertiesdialog.h"
#include "documentwindow.h"
#include "editor.h"
#include "imagesymbol.h"
#include "scenetest.h"
#include "stroke.h"
#include "uitest.h"

// A solid black line of width millimetres.
inline KDStroke* VGBlackStroke(float width)
{
    KDStroke* s = new KDStroke;
    s->fWidth = width;
    s->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    return s;
}

class StyleTest : public MainDialogTest {
protected:
    void SetUp() override
    {
        savedEditorServices = gKDEditorServices;
        MainDialogTest::SetUp();
    }
    void TearDown() override
    {
        gKDColorBoxPicker = nullptr;
        (void)LUserSettingDeleteItem("Settings", "FillImageDisplayCount");
        MainDialogTest::TearDown();
        // The properties dialog's hooks go with the case.
        gKDEditorServices = savedEditorServices;
    }

    // The window and a blank document; false without a display.
    bool Open(std::initializer_list<const char*> variantsOn = {})
    {
        w = Start(variantsOn);
        if (!w) return false;
        w->CmNewBlank();
        if (!w->currentDocumentWindow) return false;
        editor = &w->currentDocumentWindow->editor;
        return true;
    }
    KDDocumentManager& Doc() { return *editor->document; }
    SceneSymbol* Rect(float x = 50, float y = 50)
    {
        SceneSymbol* s = AddRect(Doc(), x, y, 10, 10);
        s->pStroke = VGBlackStroke(0.4f);
        editor->UpdateDocument();
        return s;
    }
    KDConnector* Connector(int type)
    {
        KDConnector* c = new KDConnector;
        c->nConnectorType = type;
        c->arPoints.SetSize(2);
        c->arPoints[0] = Vec2<float>(0, 0);
        c->arPoints[1] = Vec2<float>(30, 0);
        c->pStroke = VGBlackStroke(0.4f);
        KDObject* o = c;
        Doc().Append(&o, 1, nullptr);
        editor->UpdateDocument();
        return c;
    }
    KDImageSymbol* Image(float x = 120, float y = 50)
    {
        KDImageSymbol* s = new KDImageSymbol;
        s->vPosition = Vec2<float>(x, y);
        s->vHalfSize = Vec2<float>(10, 10);
        KDObject* o = s;
        Doc().Append(&o, 1, nullptr);
        editor->UpdateDocument();
        return s;
    }
    void Select(std::initializer_list<KDObject*> objects)
    {
        KDObject* list[16];
        unsigned n = 0;
        for (KDObject* o : objects) list[n++] = o;
        if (n) editor->SetSelection(list, n);
        else editor->ClearSelection();
        w->EnableControls();
    }
    // The undo steps done.
    int Steps() const { return editor->commands.nCurrent + 1; }

    KDFillDialogEm* FillPage() const
    {
        return w->pFillDialog ? static_cast<KDFillDialog*>(w->pFillDialog)->Page() : nullptr;
    }
    KDLineDialogEm* LinePage() const
    {
        return w->pLineDialog ? static_cast<KDLineDialog*>(w->pLineDialog)->Page() : nullptr;
    }
    // The selection made, the fill or line pop-up opened from the ribbon over it; its page.
    KDFillDialogEm* FillOver(std::initializer_list<KDObject*> objects)
    {
        Select(objects);
        w->ShowStyleFill(1);
        return FillPage();
    }
    KDLineDialogEm* LineOver(std::initializer_list<KDObject*> objects)
    {
        Select(objects);
        w->ShowStyleLine(1);
        return LinePage();
    }
    // A track-bar drag as the bar reports it: the moving command for each value, then the end.
    static void Drag(KDBrushPage& page, int bar, int moving, int end, std::initializer_list<int> values)
    {
        for (int v : values) {
            page.TBSetPosition(bar, v);
            page.Command(moving, 0);
        }
        page.Command(end, 0);
    }
    static uint8_t SolidAlpha(const KDObject* o)
    {
        return o->pFillBrush && o->pFillBrush->GetBrushType() == kKDBrushSolid
                   ? static_cast<const KDSolidBrush*>(o->pFillBrush)->colour.alpha
                   : 0;
    }

    MainDialog* w = nullptr;
    KDEditor* editor = nullptr;  // not owned
    KDEditorServices savedEditorServices;
};
