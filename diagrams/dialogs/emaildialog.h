// The dialog that asks for the recipient, subject, message and attachment format of a diagram
// sent by e-mail.
#pragma once

#include "llib/gen/stringlong.h"
#include "llib/gtk/dialog.h"

// Control ids.
enum : int {
    kKDEmailTo = 101,
    kKDEmailSubject = 103,
    kKDEmailMessage = 105,
    kKDEmailFormatPDF = 109,
    kKDEmailFormatNative = 110,
    kKDEmailSettingsButton = 1001,
};
// The attachment formats.
enum : int {
    kKDEmailAttachPDF = 0,
    kKDEmailAttachNative = 1,
};

// The generated layout at (x, y); OK, Cancel and Help with withButtons.
void DlgGendlgKDEMAIL(LDialog& dialog, int x, int y, bool withButtons);

#define kKDEmailProductName "Vellumgraph Diagram Flowchart Software"
#define kKDEmailCompanyName "QNV Software"
#define kKDEmailInvalidAddressText "Please enter a valid email address."

class KDEmailDialog : public LDialog {
public:
    // name: the diagram's name, a 260-byte buffer of the caller.
    explicit KDEmailDialog(char* name) : diagramName(name) {}

    void InitDialog() override;
    void Command(int id, int detail) override;
    bool CmOk() override;
    void CmHelp() override;

    // Runs the dialog over parent (800 x 337 points); true when Send was chosen.
    bool OpenModal(GtkWidget* parent);
    // Copies the two texts (260 bytes each) and moves the message out of the dialog.
    void GetEmailFields(char* toOut, char* subjectOut, LStringLongTemplate<char>& body);

    char to[260] = {};
    char subject[260] = {};
    LStringLongTemplate<char> message;
    char* diagramName;  // not owned
    int format = kKDEmailAttachNative;
    // The control the last refused OK pointed its tip at (0: none).
    int tipControl = 0;
};

// The message the dialog opens with, for a diagram name; at most 259 bytes.
void KDEmailDefaultMessage(const char* name, char* text);
// The line appended to every message sent.
void KDEmailAppendProductLine(LStringLongTemplate<char>& message);
