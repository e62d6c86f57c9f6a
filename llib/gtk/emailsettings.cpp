// The "Email Settings" dialog over the settings form of the mail code.
#include "llib/gtk/emailsettings.h"

#include <cstring>

#include "llib/gen/darktheme.h"
#include "llib/gen/stringtools.h"
#include "llib/gtk/openwebpage.h"
#include "llib/qnv/webaddresses.h"

// Fills the email settings dialog from a settings form, keeps its controls in step with the chosen
// sending method, and writes the form back when the user accepts. InitDialog loads the form into
// the controls, and Command and EnableControls react to later changes. CmOk gathers the controls
// through ReadForm, has the result checked, and stores it when the check returns 0. Picking a host
// travels as a command of its own, 9000, so that the secure box can follow the chosen provider.
static const int kLEmailCmdHostChosen = 9000;

void LEmailSettingsDialog::InitDialog()
{
    if (LDarkThemeIsEnabledGlobal()) DarkThemeInitLXA();
    LEmailSettingsForm form;
    LEmailSettingsFormLoad(form);
    // A method is kept as the id of its radio button, the way ReadForm writes it.
    SetRadioCheck(form.method, true);
    SetCheck(kLEmailIdFallback, form.fallback);
    CBPromptSet(kLEmailIdHost, "e.g., smtp.example.com");
    TextPromptSet(kLEmailIdReply, "e.g., name@example.com");
    uint64_t count = 0;
    const char* const* providers = LEmailProviderList(count);
    for (uint64_t i = 0; i < count; ++i) {
        if (providers[i][0])
            CBAddString(kLEmailIdHost, providers[i]);
        else
            CBAddSeparator(kLEmailIdHost);
    }
    SetEditText(kLEmailIdReply, form.reply);
    const int found = LEmailProviderFind(form.host);
    if (found >= 0) {
        // Separators hold no entry index.
        int entry = 0;
        // found indexes the provider list, in which an empty string makes a separator. For the
        // list A, empty, B and found 2, the loop counts A alone and selects entry 1.
        for (int i = 0; i < found; ++i)
            if (providers[i][0]) ++entry;
        CBSetCurSel(kLEmailIdHost, entry);
    }
    else if (form.host[0])
        CBSetText(kLEmailIdHost, form.host);
    HandleCBSelChange(kLEmailIdHost, kLEmailCmdHostChosen);
    SetEditText(kLEmailIdUserName, form.userName);
    SetEditText(kLEmailIdPassword, form.password);
    SetCheck(kLEmailIdSecure, form.secure);
    memset(form.password, 0, sizeof form.password);
    EnableControls();
}

void LEmailSettingsDialog::Command(int id, int detail)
{
    if (id == kLEmailCmdHostChosen || id == kLEmailCmdHostChosen + 1) {
        // A host typed by hand has no list selection, so the secure box then keeps what the user
        // set.
        if (CBGetCurSel(kLEmailIdHost) >= 0) {
            char text[kLEmailAddressSize * 2] = {};
            CBGetText(kLEmailIdHost, text);
            SetCheck(kLEmailIdSecure, LEmailEntryWantsSecure(text));
        }
        EnableControls();
        return;
    }
    LDialog::Command(id, detail);
    // The command may have closed the dialog, so its controls are touched just while the window is
    // still there.
    if (IsWindowValid()) EnableControls();
}

void LEmailSettingsDialog::EnableControls()
{
    if (!hView) return;
    const bool smtp = GetCheck(kLEmailIdSMTP);
    const bool reply = smtp || GetCheck(kLEmailIdDirect);
    static const int kSMTPControls[] = {110, 111, 113, 114, 115, 116, 117, 118};
    EnableControl(GetControlHandle(hView, kLEmailIdAppleMail), true);
    for (int id : kSMTPControls) EnableControl(GetControlHandle(hView, id), smtp);
    EnableControl(GetControlHandle(hView, 123), reply);
    EnableControl(GetControlHandle(hView, 124), reply);
}

bool LEmailSettingsDialog::ReadForm(LEmailSettingsForm& form)
{
    form = LEmailSettingsForm();
    static const int kMethods[] = {kLEmailIdAppleMail, kLEmailIdSendMail, kLEmailIdDirect, kLEmailIdSMTP};
    // With no button checked, form.method keeps the value a fresh form has.
    for (int id : kMethods)
        if (GetCheck(id)) form.method = id;
    form.secure = GetCheck(kLEmailIdSecure);
    form.fallback = GetCheck(kLEmailIdFallback);
    char text[kLEmailAddressSize * 2] = {};
    CBGetText(kLEmailIdHost, text);
    if (!LEmailHostFromEntry(text, CBGetCurSel(kLEmailIdHost) == 0, form.host)) return false;
    LStringLongTemplate<char> value;
    char* const fields[] = {form.userName, form.password, form.reply};
    const int ids[] = {kLEmailIdUserName, kLEmailIdPassword, kLEmailIdReply};
    for (int i = 0; i < 3; ++i) {
        GetEditText(ids[i], value);
        // The copy below moves the closing zero too, so kLEmailAddressSize - 1 characters is the
        // longest value taken. Trimming comes later: blanks around the text count towards this
        // limit.
        if (value.GetLength() >= kLEmailAddressSize) return false;
        memcpy(fields[i], value.GetBuffer(), value.GetLength() + 1);
        LStringTrim(fields[i]);
    }
    return true;
}

bool LEmailSettingsDialog::CmOk()
{
    LEmailSettingsForm form;
    const bool fits = ReadForm(form);
    const char* message = "";
    // A half-filled form is not checked; the bubble then points at the host box.
    const int id = fits ? LEmailSettingsFormCheck(form, &message) : kLEmailIdHost;
    if (!fits) message = "This text is too long.";
    if (id != 0) {
        tipControl = id;
        tipText = message;
        BubbleTipShow(bubbleTip, id, message, 2, nullptr);
        memset(form.password, 0, sizeof form.password);
        return false;
    }
    tipControl = 0;
    tipText = "";
    BubbleTipHide(bubbleTip);
    const bool stored = LEmailSettingsFormStore(form);
    memset(form.password, 0, sizeof form.password);
    return stored;
}

void LEmailSettingsDialog::CmHelp()
{
    char address[512];
    if (LQNVMakeWebAddress(address, sizeof address, kLQNVHostHelp, "/kb/10018.html", "")) LOpenWebPage(address);
}

bool LEmailSettingsDialog::OpenModal(GtkWidget* parent)
{
    LDialog::OpenGenData data;
    data.width = 640;
    data.height = 425;
    strncpy(data.title, "Email Settings", sizeof data.title - 1);
    data.builder = DlgGendlgEMAIL;
    return Open(parent, data);
}

bool LEmail::SendSettingsDialog(GtkWidget* parent)
{
    LEmailSettingsDialog dialog;
    return dialog.OpenModal(parent);
}
