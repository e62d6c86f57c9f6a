// The "Email Settings" dialog: the opening rule, enabled controls, the host box, the checks of
// OK as bubble tips on their controls, and what OK stores.
#include "llib/gtk/emailsettings.h"

#include <gtest/gtest.h>

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "gtktest.h"
#include "llib/gen/settings.h"
#include "llib/gtk/tooltip.h"
#include "paintcontrol_fixture.h"

namespace {

// Every folder the settings use, in a scratch folder, with no session bus: the password goes
// into the settings file in its scrambled form.
class EmailSettingsTest : public ::testing::Test {
protected:
    // The redirection has to be in place before a test first touches the settings, so it is done
    // here for each test and not once for the program.
    void SetUp() override
    {
        char pattern[] = "/tmp/vg-emailsettings-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters, so pattern has to be a
        // writable array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // A variable that was not set gets no entry in saved. That absence is what later tells
        // TearDown to unset it, where an empty entry would bring it back as an empty string.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS"}) {
            const char* value = getenv(name);
            if (value) saved[name] = value;
        }
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void TearDown() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS"}) {
            const auto found = saved.find(name);
            if (found != saved.end())
                setenv(name, found->second.c_str(), 1);
            else
                unsetenv(name);
        }
        // FTW_DEPTH visits the contents of a folder before the folder itself, since remove() can
        // delete a folder only when it is empty. FTW_PHYS keeps the walk from following symbolic
        // links out of the scratch folder. A nonzero result of remove() ends the walk.
        nftw(root.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 8,
             FTW_DEPTH | FTW_PHYS);
    }
    // Writes just the keys given, so others stored earlier in the same test keep their values.
    // ASSERT_TRUE needs a function returning void; when it fails it leaves Store, but the calling
    // test goes on.
    static void Store(const std::map<std::string, std::string>& values)
    {
        for (const auto& v : values) ASSERT_TRUE(LUserSettingSetString("Email", v.first.c_str(), v.second.c_str()));
    }
    static std::string Get(const char* key)
    {
        char value[260];
        _LUserSettingGetString("Email", key, "<none>", value);
        return value;
    }
    // A file that cannot be opened gives an empty string and no error, so a test that looks for
    // the absence of some text must first show that the file has content.
    std::string SettingsFileText() const
    {
        std::ifstream in(root + "/config/Vellumgraph/settings.conf", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root;
    std::map<std::string, std::string> saved;
};

// The dialog with a script run once it is on screen; a script that forgets to close it does
// not hang the test.
class ScriptedEmailSettings : public LEmailSettingsDialog {
public:
    // Runs inside OpenModal, so lambdas may capture locals of the test by reference as long as
    // those outlive that call. A failed ASSERT in a script returns from the script alone and
    // leaves the dialog open, which is when the timer below has to close it.
    std::function<void(ScriptedEmailSettings&)> script;
    // The source id of the pending timer, or 0 when there is none.
    guint safety = 0;
    // The timer holds a plain pointer to this object, so a pending one has to go before the object
    // does.
    ~ScriptedEmailSettings()
    {
        if (safety) g_source_remove(safety);
    }
    // The base class runs first, so the script meets a dialog that has finished its own work for
    // this event. The timer is armed before the script, so it also covers a script that returns
    // early.
    void EvWindowReady() override
    {
        LEmailSettingsDialog::EvWindowReady();
        safety = g_timeout_add_seconds(60, [](gpointer d) -> gboolean {
            auto* dialog = static_cast<ScriptedEmailSettings*>(d);
            // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the
            // destructor from removing it a second time.
            dialog->safety = 0;
            ADD_FAILURE() << "the script left the dialog open";
            if (dialog->IsWindowValid()) dialog->Close(kCmdCancel);
            return G_SOURCE_REMOVE;
        }, this);
        if (script) script(*this);
    }
    GtkWidget* Control(int id) const { return GetControlHandle(hView, id); }
    // A missing control counts as disabled. The flag read is the widget's own, so a disabled
    // parent would not show here.
    bool Enabled(int id) const { return Control(id) && gtk_widget_get_sensitive(Control(id)); }
    std::string HostText()
    {
        char text[260] = {};
        CBGetText(kLEmailIdHost, text);
        return text;
    }
    // A click on a radio button or check box, as the user gives it.
    void Click(int id) { gtk_button_clicked(GTK_BUTTON(Control(id))); }
    // Sets the text in one call instead of sending single keys.
    void Type(int id, const char* text) { SetEditText(id, text); }
};

// The host box's row of the first provider entry holding text.
int ProviderRow(const char* text)
{
    uint64_t count = 0;
    const char* const* list = LEmailProviderList(count);
    // The index in the list is used directly as the combo box row, so the box has to hold the
    // entries in list order, with headings such as "--Most Popular--" in row 0 counted too.
    for (uint64_t i = 0; i < count; ++i)
        if (strstr(list[i], text)) return int(i);
    // GTK takes -1 as "no row selected", so callers that need a real entry check the result first.
    return -1;
}

// Controls of the SMTP account, and of the reply address.
const int kSMTPControls[] = {110, 111, 113, 114, 115, 116, 117, 118};
const int kReplyControls[] = {123, 124};

// method is the id of the chosen radio button. With kLEmailIdDirect the eight SMTP controls must
// be disabled and the two reply controls enabled; with kLEmailIdSMTP all ten are enabled, and with
// any other method all ten are disabled.
void ExpectEnabledFor(ScriptedEmailSettings& d, int method)
{
    SCOPED_TRACE("method " + std::to_string(method));
    EXPECT_TRUE(d.Enabled(kLEmailIdAppleMail));
    for (int id : kSMTPControls) EXPECT_EQ(d.Enabled(id), method == kLEmailIdSMTP) << id;
    for (int id : kReplyControls) EXPECT_EQ(d.Enabled(id), method == kLEmailIdSMTP || method == kLEmailIdDirect) << id;
}

TEST_F(EmailSettingsTest, OpeningRuleAndEnabledControls)
{
    VG_REQUIRE_GTK();
    // The cases with two methods stored fix the precedence: SendDirect and UseSMTPHost each win
    // over UseSendMail, and UseSMTPHost wins over SendDirect. With no method stored, Apple Mail is
    // chosen, and the last case shows that the fall-back box is read independently of that.
    const struct {
        std::map<std::string, std::string> stored;
        int method;
        bool fallback;
    } cases[] = {
        {{}, kLEmailIdAppleMail, false},
        {{{"UseSendMail", "1"}}, kLEmailIdSendMail, false},
        {{{"SendDirect", "1"}, {"UseSendMail", "1"}}, kLEmailIdDirect, false},
        {{{"UseSMTPHost", "1"}, {"UseSendMail", "1"}}, kLEmailIdSMTP, false},
        // A server with the fall-back opens as the server with its fall-back box checked.
        {{{"UseSMTPHost", "1"}, {"SendDirect", "1"}}, kLEmailIdSMTP, true},
        {{{"SMTPDownSend", "1"}, {"UseSendMail", "0"}}, kLEmailIdAppleMail, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // All cases share one scratch folder, so the keys are reset first. Without this, the
        // UseSMTPHost of the fourth case would still be set in the last one, which would then open
        // as SMTP instead of Apple Mail.
        Store({{"UseSendMail", "0"}, {"SendDirect", "0"}, {"UseSMTPHost", "0"}, {"SMTPDownSend", "0"}});
        Store(c.stored);
        ScriptedEmailSettings dialog;
        dialog.script = [&](ScriptedEmailSettings& d) {
            EXPECT_TRUE(d.GetCheck(c.method));
            EXPECT_EQ(d.GetCheck(kLEmailIdFallback), c.fallback);
            ExpectEnabledFor(d, c.method);
            // The layout's points fit the dialog at any scale: OK ends just inside its right edge.
            int x = 0, y = 0, w = 0, h = 0;
            d.GetControlPixels(kCmdOk, x, y, w, h);
            int width = 0, height = 0;
            d.GetClientSize(width, height);
            EXPECT_LE(x + w, width);
            // The margin is 30 points turned into pixels: at scale 2, OK has to end less than 60
            // pixels from the right edge.
            EXPECT_GT(x + w, width - 30 * d.GetBackingScaleFactor());
            // Choosing another method enables its controls.
            const int other = c.method == kLEmailIdSMTP ? kLEmailIdDirect : kLEmailIdSMTP;
            d.Click(other);
            EXPECT_TRUE(VGTestWaitFor([&] { return d.Enabled(kLEmailIdHost) == (other == kLEmailIdSMTP); }));
            EXPECT_TRUE(d.GetCheck(other));
            ExpectEnabledFor(d, other);
            d.PostCommand(kCmdCancel);
        };
        // OpenModal returns false for Cancel. SetViewed is written by OK and by no Store call
        // here, so finding it absent after each case shows that no earlier cancel stored it
        // either.
        EXPECT_FALSE(dialog.OpenModal(nullptr));
        // Cancel stores nothing.
        EXPECT_EQ(Get("SetViewed"), "<none>");
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

// A bare host name that belongs to a provider entry is shown as that entry, with its label and
// brackets. An unknown host is shown as stored, with its port, and an empty one leaves the box
// empty.
TEST_F(EmailSettingsTest, StoredHostIsSelectedOrTyped)
{
    VG_REQUIRE_GTK();
    const struct {
        const char* host;
        std::string shown;
    } cases[] = {
        {"smtp.gmail.com", "Gmail [smtp.gmail.com]"},
        {"mail.example.net:2525", "mail.example.net:2525"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // UseSSL is 0 on purpose: choosing the Gmail entry by hand checks the secure box, so a box
        // checked after opening would show that the preselection was handled as a choice.
        Store({{"MailSMTPHost", c.host}, {"UseSMTPHost", "1"}, {"UseSSL", "0"}});
        ScriptedEmailSettings dialog;
        dialog.script = [&](ScriptedEmailSettings& d) {
            EXPECT_EQ(d.HostText(), c.shown);
            // Opening does not count as choosing an entry: the stored box stays.
            EXPECT_FALSE(d.GetCheck(kLEmailIdSecure));
            d.PostCommand(kCmdCancel);
        };
        EXPECT_FALSE(dialog.OpenModal(nullptr));
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(EmailSettingsTest, ChoosingAPort25EntryClearsTheSecureBox)
{
    VG_REQUIRE_GTK();
    // The box starts out checked, so the port 25 entry has something to clear.
    Store({{"UseSMTPHost", "1"}, {"UseSSL", "1"}});
    // The closing bracket makes the match exact: ":25]" does not match an entry ending in
    // ":2525]". In the same way "[smtp.gmail.com]" finds the entry without a port.
    const int port25 = ProviderRow(":25]");
    const int plain = ProviderRow("[smtp.gmail.com]");
    // Above 0 rules out both the -1 of a failed search and the heading in row 0.
    ASSERT_GT(port25, 0);
    ASSERT_GT(plain, 0);
    ScriptedEmailSettings dialog;
    dialog.script = [&](ScriptedEmailSettings& d) {
        GtkComboBox* box = GTK_COMBO_BOX(d.Control(kLEmailIdHost));
        ASSERT_TRUE(d.GetCheck(kLEmailIdSecure));
        gtk_combo_box_set_active(box, port25);
        EXPECT_TRUE(VGTestWaitFor([&] { return !d.GetCheck(kLEmailIdSecure); }));
        // Going back to an entry without a port must check the box again, so the box follows the
        // entry in both directions.
        gtk_combo_box_set_active(box, plain);
        EXPECT_TRUE(VGTestWaitFor([&] { return d.GetCheck(kLEmailIdSecure); }));
        EXPECT_EQ(d.HostText(), "Gmail [smtp.gmail.com]");
        d.PostCommand(kCmdCancel);
    };
    EXPECT_FALSE(dialog.OpenModal(nullptr));
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(EmailSettingsTest, EachCheckOfOkIsATipOnItsControl)
{
    VG_REQUIRE_GTK();
    Store({{"UseSMTPHost", "1"}});
    // Each step fills in what the one before it missed.
    const struct {
        // Id of the control to fill before pressing OK, or 0 to fill nothing. Text from earlier
        // steps stays in place, so the table also fixes the order of the checks: reply address,
        // host, user name, password. An address such as "me@example", with no dot after the @, is
        // refused.
        int fill;
        const char* text;
        int tipControl;
        const char* message;
    } steps[] = {
        {0, nullptr, kLEmailIdReply,
         "If you choose SMTP you must enter a valid reply-to address. Enter your email address."},
        {kLEmailIdReply, "me@example", kLEmailIdReply, "Please enter a valid reply-to email address."},
        {kLEmailIdReply, "  me@example.com  ", kLEmailIdHost,
         "If you choose SMTP you must enter an SMTP mail host. Call your ISP if you don't know what your SMTP "
         "mail host is."},
        {kLEmailIdHost, "--Most Popular--", kLEmailIdHost,
         "If you choose SMTP you must enter an SMTP mail host. Call your ISP if you don't know what your SMTP "
         "mail host is."},
        {kLEmailIdHost, "mail.example.com:2525", kLEmailIdUserName,
         "If your SMTP server requires authentication, you must enter a SMTP username to connect to your server."},
        {kLEmailIdUserName, "me", kLEmailIdPassword,
         "If your SMTP server requires authentication, you must enter a valid SMTP password to connect to your "
         "server."},
    };
    ScriptedEmailSettings dialog;
    dialog.script = [&](ScriptedEmailSettings& d) {
        for (const auto& s : steps) {
            SCOPED_TRACE(s.message);
            // The heading is picked as a row, as a user would do it, and must count as no host at
            // all.
            if (s.fill == kLEmailIdHost && !strcmp(s.text, "--Most Popular--"))
                gtk_combo_box_set_active(GTK_COMBO_BOX(d.Control(kLEmailIdHost)), 0);
            else if (s.fill == kLEmailIdHost)
                d.CBSetText(kLEmailIdHost, s.text);
            else if (s.fill)
                d.Type(s.fill, s.text);
            // Cleared so that the wait sees the tip of this step. The first two steps both point
            // at the reply box, so an old value would end the wait at once and the old text would
            // be compared.
            d.tipControl = 0;
            d.PostCommand(kCmdOk);
            ASSERT_TRUE(VGTestWaitFor([&] { return d.tipControl != 0; }));
            EXPECT_EQ(d.tipControl, s.tipControl);
            EXPECT_STREQ(d.tipText, s.message);
            // The dialog's own record of the tip and the bubble itself are compared separately,
            // because the record could be right while the bubble points at another widget.
            EXPECT_EQ(d.bubbleTip.hTarget, d.Control(s.tipControl));
            ASSERT_NE(d.bubbleTip.pTooltip, nullptr);
            EXPECT_STREQ(d.bubbleTip.pTooltip->text(), s.message);
            EXPECT_TRUE(d.IsWindowValid());
        }
        // The last one filled in, OK closes the dialog.
        d.Type(kLEmailIdPassword, "pa$$ \"word\"");
        d.PostCommand(kCmdOk);
    };
    // True means the last OK passed all the checks. The reply address was typed with two spaces on
    // either side and must be stored without them.
    EXPECT_TRUE(dialog.OpenModal(nullptr));
    EXPECT_EQ(Get("UseSMTPHost"), "1");
    EXPECT_EQ(Get("MailSMTPHost"), "mail.example.com:2525");
    EXPECT_EQ(Get("ReplyToEmail"), "me@example.com");
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(EmailSettingsTest, OkStoresEveryKeyAndThePasswordNeverInClear)
{
    VG_REQUIRE_GTK();
    // A distinctive text, so that finding it in the settings file could not be chance.
    const char* password = "Kw9-unusual-Secret";
    ScriptedEmailSettings dialog;
    dialog.script = [&](ScriptedEmailSettings& d) {
        d.Click(kLEmailIdSMTP);
        // The box is disabled until the SMTP choice takes effect, so the script waits before it
        // picks a row.
        ASSERT_TRUE(VGTestWaitFor([&] { return d.Enabled(kLEmailIdHost); }));
        gtk_combo_box_set_active(GTK_COMBO_BOX(d.Control(kLEmailIdHost)), ProviderRow("[smtp.fastmail.com]"));
        ASSERT_TRUE(VGTestWaitFor([&] { return d.GetCheck(kLEmailIdSecure); }));
        // With SMTP chosen, this box is stored as SendDirect = 1 next to UseSMTPHost = 1, the same
        // pair that the opening rule reads back as server with fall-back.
        d.Click(kLEmailIdFallback);
        ASSERT_TRUE(VGTestWaitFor([&] { return d.GetCheck(kLEmailIdFallback); }));
        // The spaces around the name must be gone in the stored value.
        d.Type(kLEmailIdUserName, " me@fastmail.com ");
        d.Type(kLEmailIdPassword, password);
        d.Type(kLEmailIdReply, "me@fastmail.com");
        d.PostCommand(kCmdOk);
    };
    ASSERT_TRUE(dialog.OpenModal(nullptr));
    // The host is stored without its label and brackets: the entry holding "[smtp.fastmail.com]"
    // becomes "smtp.fastmail.com". UseSSL is 1 because choosing that entry checked the secure box.
    const std::map<std::string, std::string> expected = {
        {"SendDirect", "1"},         {"UseAppleMail", "0"},   {"UseSendMail", "0"},
        {"UseSMTPHost", "1"},        {"MailSMTPHost", "smtp.fastmail.com"},
        {"SMTPUserName", "me@fastmail.com"}, {"ReplyToEmail", "me@fastmail.com"},
        {"UseSSL", "1"},             {"SetViewed", "1"},      {"DefaultsSet", "1"},
    };
    for (const auto& e : expected) EXPECT_EQ(Get(e.first.c_str()), e.second) << e.first;
    char stored[260] = {};
    ASSERT_TRUE(LUserSettingGetPassword("Email", "SMTPPassword", "", stored));
    EXPECT_STREQ(stored, password);
    const std::string file = SettingsFileText();
    // Proves that the file was read and holds this account. Without it, an empty text would pass
    // the search for the password below.
    ASSERT_NE(file.find("SMTPUserName"), std::string::npos);
    EXPECT_EQ(file.find(password), std::string::npos);
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST_F(EmailSettingsTest, OkWithoutChangesKeepsTheServerWithItsFallback)
{
    VG_REQUIRE_GTK();
    Store({{"UseSMTPHost", "1"}, {"SendDirect", "1"}, {"MailSMTPHost", "smtp.example.com"},
           {"SMTPUserName", "me"}, {"ReplyToEmail", "me@example.com"}, {"UseSSL", "1"}});
    // The password goes through its own call because it is stored scrambled; Store would write it
    // as plain text.
    ASSERT_TRUE(LUserSettingSetPassword("Email", "SMTPPassword", "secret12"));
    ScriptedEmailSettings dialog;
    // OK is the only action, so what is stored afterwards comes from what the dialog loaded.
    // Losing the fall-back box on opening would show up as SendDirect = 0.
    dialog.script = [](ScriptedEmailSettings& d) { d.PostCommand(kCmdOk); };
    ASSERT_TRUE(dialog.OpenModal(nullptr));
    EXPECT_EQ(Get("UseSMTPHost"), "1");
    EXPECT_EQ(Get("SendDirect"), "1");
    EXPECT_EQ(Get("MailSMTPHost"), "smtp.example.com");
    EXPECT_EQ(Get("UseSSL"), "1");
    char stored[260] = {};
    ASSERT_TRUE(LUserSettingGetPassword("Email", "SMTPPassword", "", stored));
    EXPECT_STREQ(stored, "secret12");
    EXPECT_TRUE(VGRunAtScaleTwo());
}

// The entry point callers use: a modal "Email Settings" of 640 x 425 points, laid out in points,
// that Escape cancels and Return confirms.
TEST_F(EmailSettingsTest, SendSettingsDialogRunsTheDialogModally)
{
    VG_REQUIRE_GTK();
    // Escape has to come first: SetViewed must still be absent after it, and the Return round
    // stores it. Return can confirm at once because nothing is stored, and the method that opens
    // by default needs no address or host.
    for (const guint key : {GDK_KEY_Escape, GDK_KEY_Return}) {
        GtkWindow* found = nullptr;
        int width = 0, height = 0, okX = -1, okY = -1;
        // Carries the locals into a callback that cannot capture. The pointers stay valid because
        // SendSettingsDialog does not return until the dialog is closed.
        struct Poll {
            GtkWindow** found;
            int *width, *height, *okX, *okY;
            guint key;
        } poll{&found, &width, &height, &okX, &okY, key};
        // SendSettingsDialog hands out no dialog object, so a timer running inside its modal loop
        // looks for the window by its title.
        const guint timer = g_timeout_add(20, [](gpointer p) -> gboolean {
            Poll* poll = static_cast<Poll*>(p);
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w && !*poll->found; w = w->next) {
                GtkWindow* window = GTK_WINDOW(w->data);
                const char* title = gtk_window_get_title(window);
                if (!title || strcmp(title, "Email Settings") || !gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
                *poll->found = window;
                GtkWidget* view = gtk_bin_get_child(GTK_BIN(window));
                gtk_widget_get_size_request(view, poll->width, poll->height);
                // A size request that was not set reads as -1, and the allocated size is used
                // instead.
                if (*poll->width <= 0) {
                    *poll->width = gtk_widget_get_allocated_width(view);
                    *poll->height = gtk_widget_get_allocated_height(view);
                }
                // The view holding the controls may sit inside one or more single-child
                // containers, so each level is tried on the way down. The position of OK is taken
                // relative to the level where it was found.
                for (GtkWidget* v = view; v; v = GTK_IS_BIN(v) ? gtk_bin_get_child(GTK_BIN(v)) : nullptr) {
                    if (GtkWidget* ok = LMacWindow::GetControlHandle(v, kCmdOk)) {
                        (void)gtk_widget_translate_coordinates(ok, v, 0, 0, poll->okX, poll->okY);
                        break;
                    }
                }
            }
            // Frees the list alone; the windows in it belong to GTK.
            g_list_free(windows);
            // Polling goes on until the window is mapped. After that the key is sent once and the
            // timer ends.
            if (!*poll->found) return G_SOURCE_CONTINUE;
            VGTestKeyPress(GTK_WIDGET(*poll->found), poll->key);
            return G_SOURCE_REMOVE;
        }, &poll);
        const bool confirmed = LEmail::SendSettingsDialog(nullptr);
        // If the window was found, the timer has already removed itself. Otherwise it still points
        // at poll in this loop round and has to be removed here.
        if (!found) g_source_remove(timer);
        // By now the window is closed, so the pointer is compared with null and not used.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(confirmed, key == GDK_KEY_Return);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 425);
        EXPECT_EQ(okX, 522);
        // A push button sits a little inside its frame, the more so at scale 2.
        EXPECT_NEAR(okY, 388, 2);
        EXPECT_EQ(Get("SetViewed"), key == GDK_KEY_Return ? "1" : "<none>");
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

}  // namespace
