// An editor whose figures get the real edit figure operation, with snapping off unless asked.
#pragma once

#include "editortest.h"
#include "operationtypes.h"
#include "vgdtest.h"

class EditFigureFixture : public EditorFixture {
public:
    EditFigureFixture()
    {
        gKDFigureOperationFactory.editFigure = [](KDNode* n, unsigned mask) -> KDOperation* {
            return KDEditFigureOperation(static_cast<KDFigureNode*>(n), mask);
        };
        main.snapToGrid = false;
        main.snapToObjects = false;
        main.autoSizeText = false;
        main.autoFitText = false;
        editor->view->zoom = kZoom;
    }
    // The view point of a document point at the fixture's zoom (4 pixels per millimetre).
    Vec2<float> P(float x, float y) const { return editor->view->GetViewTransform().Transform(Vec2<float>(x, y)); }
    static constexpr float kZoom = 4;
    // The anchor adjustment after a resize runs only where a test turns it on; the variants a
    // test set before making the fixture stay as they are.
    static const char* WithAnchorsOff()
    {
        const bool named = VgdVariantRecordNow().find("VELLUMGRAPHAddanchors") != std::string::npos;
        return named ? "" : "VELLUMGRAPHAddanchorsoff";
    }
    VgdVariantRecord variants{WithAnchorsOff()};
    // Selects the figure, which installs its edit operation.
    EditFigureOperation* Edit(KDObject* figure)
    {
        KDNode* n = Node(figure);
        editor->Select(&n, 1, kKDSelectReplace);
        return Op();
    }
    EditFigureOperation* Op() const
    {
        return editor->operation && editor->operation->GetOperationType() == kKDOperationEditFigure
                   ? static_cast<EditFigureOperation*>(editor->operation)
                   : nullptr;
    }
    // Hover, press, one move, release, all in view points.
    void DragHandle(const Vec2<float>& from, const Vec2<float>& to, unsigned modifiers = 0)
    {
        View().heldModifiers = modifiers;
        editor->Moving(from);
        Press(from, modifiers);
        editor->Moving(to);
        Release(to, modifiers);
    }
};
