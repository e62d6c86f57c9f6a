// The modal "Email Settings" dialog: how mail is sent, the SMTP account and the reply address.
#pragma once

#include "llib/gtk/dialog.h"
#include "llib/net/email.h"

// The generated layout: the controls at (x, y), the three buttons with withButtons.
void DlgGendlgEMAIL(LWindow& window, int x, int y, bool withButtons);

class LEmailSettingsDialog : public LDialog {
public:
    void InitDialog() override;
    void Command(int id, int detail) override;
    void EnableControls() override;
    bool CmOk() override;
    void CmHelp() override;

    // Runs this dialog modally over parent ("Email Settings", 640 x 425 points); true when it was
    // confirmed.
    bool OpenModal(GtkWidget* parent);

    // The control and text of the tip shown last by CmOk (0 when none).
    int tipControl = 0;
    const char* tipText = "";

private:
    // The form as the controls show it.
    [[nodiscard]] bool ReadForm(LEmailSettingsForm& form);
};

namespace LEmail {
// Runs the dialog over parent; true when it was confirmed.
bool SendSettingsDialog(GtkWidget* parent);
}  // namespace LEmail
