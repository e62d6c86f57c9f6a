// The choice dialog: a bold message, an optional note, one command link per choice, an
// optional check box and an optional Cancel (or Close) button; Run answers the value of the
// chosen entry, -1 when the dialog was dismissed.
#pragma once

#include "llib/gtk/dialog.h"
#include "llib/gui/font.h"

// One choice; a table ends at the first entry whose value is 0 or below.
struct LDialogMenuItem {
    int nValue;
    const char* pszTitle;
    const char* pszDescription;  // may be null
};

class LDialogMenu : public LDialog {
public:
    // Control ids.
    static constexpr int kIdMessage = 101;
    static constexpr int kIdNote = 102;
    static constexpr int kIdCheckBox = 104;
    static constexpr int kIdFirstChoice = 200;  // + the entry's index

    LDialogMenu(GtkWidget* parent, const char* caption, const char* message, const char* note,
                const LDialogMenuItem* items, int defaultValue, bool closeCaption);

    using LDialog::Run;
    // Modal; the chosen entry's value when a choice closed the dialog, else -1.
    int Run();

    void InitDialog() override;
    bool CmOk() override;
    bool CmCancel() override;
    void Command(int id, int detail) override;

    GtkWidget* pParent;                // not owned
    const char* pszCaption;            // not owned
    const char* pszMessage;            // not owned
    const char* pszNote;               // not owned; null or empty for none
    int nItems = 0;
    const LDialogMenuItem* pItems;     // not owned
    int nChosen = -1;
    int nDefault;
    LGuiFont font;                     // the message's font
    bool bCanCancel = true;
    bool bShowCancel = true;           // forced off when bCanCancel is off
    bool bShowCheckBox = false;
    bool bChecked = true;              // in and out
    char szCheckBoxText[260] = "Show this dialog again";
    bool bCloseCaption;

private:
    void ReadCheckBox();
};
