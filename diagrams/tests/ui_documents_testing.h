// What the main window's document tests share: answering the alerts and the file panels as a
// user would, and small files made on the spot (documents, pictures).
#pragma once

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../../llib/gtk/tests/gtktest.h"
#include "llib/gtk/filepanel.h"

namespace uidoc {

// Answers every alert that turns up with the next label of a script (the last label repeats;
// without a script the first button), noting the caption and the text of each.
struct AlertAnswers {
    struct Seen {
        std::string caption, text;
        std::vector<std::string> buttons;
        bool checkBox = false;
    };
    std::vector<std::string> labels;
    std::vector<Seen> seen;
    guint source = 0;

    explicit AlertAnswers(std::vector<std::string> script = {}) : labels(std::move(script))
    {
        source = g_timeout_add(10, &AlertAnswers::Poll, this);
    }
    ~AlertAnswers() { Stop(); }
    // Answers no more alerts: another answerer's script takes the next ones.
    void Stop()
    {
        if (source) g_source_remove(source);
        source = 0;
    }
    AlertAnswers(const AlertAnswers&) = delete;
    AlertAnswers& operator=(const AlertAnswers&) = delete;

    bool Saw(const std::string& caption, const std::string& text) const
    {
        for (const Seen& s : seen)
            if (s.caption == caption && s.text == text) return true;
        return false;
    }
    static gboolean Poll(gpointer data)
    {
        AlertAnswers* self = static_cast<AlertAnswers*>(data);
        VGMessageDialogTexts texts;
        GtkDialog* dialog = VGShownMessageDialog(texts);
        if (!dialog) return G_SOURCE_CONTINUE;
        Seen seen;
        seen.caption = texts.headline;
        seen.text = texts.message;
        seen.buttons = texts.buttons;
        int response = 1;
        const size_t index = self->seen.size();
        if (!self->labels.empty())
            for (size_t b = 0; b < texts.buttons.size(); ++b)
                if (self->labels[std::min(index, self->labels.size() - 1)] == texts.buttons[b])
                    response = texts.responses[b];
        self->seen.push_back(seen);
        gtk_dialog_response(dialog, response);
        return G_SOURCE_CONTINUE;
    }
};

// Answers each file panel with the next step; a panel without a step is cancelled. Notes the
// folder and the name each panel proposed.
// Accept, given again every half second while the panel stays open: the chooser checks a name
// in a folder it is still loading asynchronously, and under load that check can end without
// its answer.
inline void AcceptUntilClosed(GtkFileChooser* chooser)
{
    struct Retry {
        GtkWidget* panel;
        int left;
    };
    Retry* retry = new Retry{GTK_WIDGET(g_object_ref(chooser)), 40};
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, 500,
        [](gpointer data) -> gboolean {
            Retry* r = static_cast<Retry*>(data);
            if (!gtk_widget_get_visible(r->panel) || --r->left < 0) return G_SOURCE_REMOVE;
            gtk_dialog_response(GTK_DIALOG(r->panel), GTK_RESPONSE_ACCEPT);
            return G_SOURCE_CONTINUE;
        },
        retry,
        [](gpointer data) {
            Retry* r = static_cast<Retry*>(data);
            g_object_unref(r->panel);
            delete r;
        });
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
}

struct PanelAnswers {
    struct Seen {
        std::string folder, name, title;
    };
    std::vector<std::function<void(GtkFileChooser*)>> steps;
    std::vector<Seen> seen;

    static void Shown(GtkFileChooser* chooser, void* context)
    {
        PanelAnswers* self = static_cast<PanelAnswers*>(context);
        Seen s;
        gchar* folder = gtk_file_chooser_get_current_folder(chooser);
        s.folder = folder ? folder : "";
        g_free(folder);
        if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
            gchar* name = gtk_file_chooser_get_current_name(chooser);
            s.name = name ? name : "";
            g_free(name);
        }
        const char* title = gtk_window_get_title(GTK_WINDOW(chooser));
        s.title = title ? title : "";
        const size_t index = self->seen.size();
        self->seen.push_back(s);
        if (index < self->steps.size())
            self->steps[index](chooser);
        else
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    }
    PanelAnswers() { LFilePanelSetShownHook(&PanelAnswers::Shown, this); }
    ~PanelAnswers() { LFilePanelSetShownHook(nullptr, nullptr); }
    PanelAnswers(const PanelAnswers&) = delete;
    PanelAnswers& operator=(const PanelAnswers&) = delete;
};

// A save panel step: the name typed in folder, then Save.
inline std::function<void(GtkFileChooser*)> SaveAsStep(const std::string& folder, const std::string& name)
{
    return [folder, name](GtkFileChooser* chooser) {
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        gtk_file_chooser_set_current_name(chooser, name.c_str());
        AcceptUntilClosed(chooser);
    };
}

// The save panel's format pop-up: the combo box of its extra widget.
inline GtkComboBox* FormatPopUp(GtkFileChooser* chooser)
{
    GtkWidget* extra = gtk_file_chooser_get_extra_widget(chooser);
    if (!extra || !GTK_IS_CONTAINER(extra)) return nullptr;
    GtkComboBox* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(extra));
    for (GList* c = children; c && !found; c = c->next)
        if (GTK_IS_COMBO_BOX(c->data)) found = GTK_COMBO_BOX(c->data);
    g_list_free(children);
    return found;
}

// Chooses the first format whose name begins with prefix, as a click in the pop-up does; false
// when the panel offers none.
inline bool ChooseFormat(GtkFileChooser* chooser, const std::string& prefix)
{
    GtkComboBox* popUp = FormatPopUp(chooser);
    GtkTreeModel* model = popUp ? gtk_combo_box_get_model(popUp) : nullptr;
    GtkTreeIter row;
    if (!model || !gtk_tree_model_get_iter_first(model, &row)) return false;
    for (int index = 0;; ++index) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &row, 0, &text, -1);
        const bool match = text && std::string(text).compare(0, prefix.size(), prefix) == 0;
        g_free(text);
        if (match) {
            gtk_combo_box_set_active(popUp, index);
            return true;
        }
        if (!gtk_tree_model_iter_next(model, &row)) return false;
    }
}

// A save panel step: in folder, the format chosen from the pop-up, then the name typed unless
// empty (the panel's own name kept), then Save. The name the panel shows after the choice must
// end with shownEnding, else the panel is cancelled (nothing is exported under a wrong name).
inline std::function<void(GtkFileChooser*)> FormatStep(const std::string& folder, const std::string& format,
                                                       const std::string& shownEnding, const std::string& typed = "")
{
    return [folder, format, shownEnding, typed](GtkFileChooser* chooser) {
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        EXPECT_TRUE(ChooseFormat(chooser, format)) << format;
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        const std::string shown = name ? name : "";
        g_free(name);
        const bool named = shown.size() >= shownEnding.size() &&
                           shown.compare(shown.size() - shownEnding.size(), shownEnding.size(), shownEnding) == 0;
        EXPECT_TRUE(named) << "the panel shows " << shown << " after choosing " << format;
        if (!typed.empty()) gtk_file_chooser_set_current_name(chooser, typed.c_str());
        if (named)
            AcceptUntilClosed(chooser);
        else
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    };
}

// An open panel step: path selected, then Open.
inline std::function<void(GtkFileChooser*)> OpenStep(const std::string& path)
{
    return [path](GtkFileChooser* chooser) {
        gtk_file_chooser_select_filename(chooser, path.c_str());
        int polls = 0;
        EXPECT_TRUE(VGTestWaitFor([&] {
            gchar* chosen = gtk_file_chooser_get_filename(chooser);
            const bool done = chosen && path == chosen;
            g_free(chosen);
            // A selection made while the folder still loads can be dropped: ask again.
            if (!done && ++polls % 50 == 0) gtk_file_chooser_select_filename(chooser, path.c_str());
            return done;
        }));
        AcceptUntilClosed(chooser);
    };
}

inline bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

inline std::string ReadFile(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

}  // namespace uidoc
