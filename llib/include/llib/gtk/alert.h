// Message boxes: a caption, a longer text, one to three buttons with the caller's labels and an
// optional check box, run application-modal over the window that asks.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// Alert styles: the icon and kind of the message box.
enum : int64_t {
    kLAlertStyleWarning = 0,
    kLAlertStyleInformational = 1,
    kLAlertStyleCritical = 2,
};

// Filled on the caller's stack; _Run shows it. Labels longer than 259 bytes are cut.
class LAlert {
public:
    LAlert(GtkWidget* parent, const char* text, const char* caption);

    // 1 for button 1 (also Return), 3 for button 3, 2 for any other ending. The codes follow the
    // buttons actually shown: with button 2 empty, button 3's label answers 2. Escape and the
    // close box choose a button labelled "Cancel"; without one they do nothing.
    int _Run();

    static void DisplayOkInfo(GtkWidget* parent, const char* text, const char* caption);

    // Copies a label into one of the 260-byte fields, cut at a character boundary.
    static void CopyText(char* field, const char* text);

    GtkWidget* hParent = nullptr;  // view of the asking window; not owned
    int64_t style = kLAlertStyleInformational;
    bool bShowCheckBox = false;
    char checkBoxText[260] = {};
    bool bChecked = false;  // in and out
    LStringLongTemplate<char> text;
    char caption[260] = {};
    char button1Text[260] = "OK";
    char button2Text[260] = {};
    char button3Text[260] = {};
};

class LAlertWithButtonText {
public:
    // Button 1 yes, button 2 cancel, button 3 no: 1 yes, 3 no, 2 cancel.
    static int DisplayYesNoCancel(GtkWidget* parent, const char* text, const char* caption, const char* yesText,
                                  const char* noText, const char* cancelText);
    // Cancel is button 1 and the default; true when OK was chosen.
    [[nodiscard]] static bool DisplayOkCancelDefaultCancel(GtkWidget* parent, const char* text, const char* caption,
                                                           const char* okText, const char* cancelText);
};

class LAlertWithButtonTextAndCheckBox {
public:
    // True for yes; checked shows the initial state and receives the final one.
    [[nodiscard]] static bool DisplayYesNo(GtkWidget* parent, const char* text, const char* caption,
                                           const char* checkText, bool& checked, const char* yesText,
                                           const char* noText);
    // Button 1 yes, button 2 cancel, button 3 no: 1 yes, 3 no, 2 cancel.
    static int DisplayYesNoCancel(GtkWidget* parent, const char* text, const char* caption, const char* checkText,
                                  bool& checked, const char* yesText, const char* noText, const char* cancelText);
};
