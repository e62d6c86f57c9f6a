// Printing to the toolkit's print-to-file printer from tests and benchmarks: the shared print
// settings pointed at a PDF file, and whether a shown print dialog has that printer selected.
// Header only, without the test framework, so that benchmarks can use it too.
#pragma once

#include <string>

#include <gtk/gtk.h>

#include "llib/gtk/print.h"

// The next print goes to file as PDF, every page.
inline void VGPrintToFile(const std::string& file)
{
    GtkPrintSettings* settings = LPrintSharedSettings();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
}

// The dialog has found and selected the print-to-file printer.
inline bool VGPrintDialogOnFilePrinter(GtkPrintUnixDialog* dialog)
{
    GObject* printer = nullptr;
    g_object_get(dialog, "selected-printer", &printer, nullptr);
    bool ready = false;
    if (printer) {
        gchar* name = nullptr;
        g_object_get(printer, "name", &name, nullptr);
        ready = g_strcmp0(name, "Print to File") == 0;
        g_free(name);
        g_object_unref(printer);
    }
    return ready;
}
