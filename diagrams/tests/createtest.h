// Shared parts of the text, placement and fill tests: an editor whose text creation and editing
// are the real ones, with the feature variants these paths read fixed off, and small helpers
// for keys, typing and the names on the undo stack.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandfactory.h"
#include "editortest.h"
#include "llib/gui/richtextarea.h"
#include "operationtypes.h"
#include "textsymbol.h"
#include "vgdtest.h"

// Every variant the creation and editing paths consult, off unless the test names it on.
inline std::string CreateVariants(const char* on = "")
{
    static const char* const kNames[] = {"Titletext", "Defaultfontsettings", "Defaultshapelinesettings",
                                         "Uniformtextsize", "Resizetextwidthafteredit", "Autoconnectwhenselected",
                                         "Moveconnectortextv2", "Addanchors", "Onepagepdf", "Hidemidanchor"};
    std::string record = on;
    for (const char* name : kNames) record += std::string("VELLUMGRAPH") + name + "off";
    return record;
}

class CreateFixture : public EditorFixture {
public:
    // testView false: a plain view, to be shown in a window.
    explicit CreateFixture(const char* variantsOn = "", bool testView = true)
        : EditorFixture(testView), variants(CreateVariants(variantsOn).c_str())
    {
        gKDEditorServices.createText = nullptr;
        gKDEditorServices.editText = nullptr;
        gKDEditorServices.anchorText = [](KDEditor*, KDTextSymbol*, const Mat2<float>&) {
            current->calls.push_back("anchorText");
        };
        gKDEditorServices.connectSymbols = [](KDEditor*, KDSymbol*, int method) {
            current->calls.push_back("connectSymbols " + std::to_string(method));
        };
        current = this;
    }
    ~CreateFixture() { current = nullptr; }

    // The names on the undo stack, oldest first, up to the current one.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i <= editor->commands.nCurrent; ++i)
            names.push_back(editor->commands.ppCommands[i]->GetName());
        return names;
    }
    bool Key(unsigned code) { return editor->Input(LKey(code, false)); }
    // Escape ends an edit (a finish, which the editor reports as not consumed).
    void Escape() { (void)Key(unsigned(kLVKEscape) << 24); }
    bool Ctrl(char c) { return Key(kLKeyCommand | unsigned(c)); }
    void Type(const char* text) { (void)editor->view->EvChar(text); }
    // The top-level objects in document order.
    std::vector<KDObject*> Objects() const
    {
        std::vector<KDObject*> out;
        for (KDObject* o = doc->pFirstChild; o; o = o->pNextSibling) out.push_back(o);
        return out;
    }
    static std::string TextOf(const KDObject* o)
    {
        if (!o || !o->pText) return "<none>";
        const char* s = o->pText->text.text.GetBuffer();
        return s ? std::string(s, o->pText->GetStringLength()) : std::string();
    }

    VgdVariantRecord variants;
    std::vector<std::string> calls;
    static inline CreateFixture* current = nullptr;
};
