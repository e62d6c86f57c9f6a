// What the style page tests share: an editor over a test view with a recording main window,
// a shown host window for the page, rectangles with texts, and the display unit of the case.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../llib/gtk/tests/gtktest.h"
#include "../../tests/editortest.h"
#include "command.h"
#include "llib/gui/richtextarea.h"
#include "ruler.h"

class VGPageHost {
public:
    VGPageHost() : savedUnit(gKDDisplayUnitOf)
    {
        current = this;
        gKDDisplayUnitOf = [](const KDMainWindowOptions*) { return current->unit; };
        host.Open(false);
        host.bControlsReady = true;
    }
    ~VGPageHost()
    {
        host.DestroyCommon();
        gKDDisplayUnitOf = savedUnit;
        current = nullptr;
    }
    // Builds the page in the host at its own size.
    template <class Page>
    void Embed(Page& page)
    {
        page.Init(host, page.ComputeWidthPixels(), page.ComputeHeightPixels());
        page.MovePixels(0, 0, page.ComputeWidthPixels(), page.ComputeHeightPixels());
    }
    // A rectangle of full width w and height h centred at (x, y), in millimetres.
    SceneSymbol* Rect(float x, float y, float w, float h)
    {
        SceneSymbol* s = f.Rect(x, y, w / 2, h / 2);
        return s;
    }
    // Gives the object a text "Text" of size points, bold or not.
    static void GiveText(KDObject* o, float points, bool bold)
    {
        delete o->pText;
        o->pText = new LRichTextArea;
        o->pText->AlterText(0, 0, "Text");
        o->pText->SetFontSize(points, 0, LRichTextArea::kEnd);
        o->pText->SetBold(bold, 0, LRichTextArea::kEnd);
    }
    void Select(std::vector<KDObject*> objects)
    {
        f.editor->SetSelection(objects.data(), unsigned(objects.size()));
    }
    // The names of the undo steps, oldest first.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> out;
        const KDCommandStack& s = f.editor->commands;
        for (int i = 0; i <= s.nCurrent; ++i) out.push_back(s.ppCommands[i]->GetName());
        return out;
    }

    EditorFixture f;
    VGTestWindow host;
    int unit = 2;

private:
    int (*savedUnit)(const KDMainWindowOptions*);
    static inline VGPageHost* current = nullptr;
};
