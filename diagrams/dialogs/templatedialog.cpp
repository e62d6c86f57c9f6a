#include "dialogs/templatedialog.h"

bool (*gKDTemplateChooserHook)(bool, KDDiagramType, char*, size_t) = nullptr;

bool KDOpenTemplateChooser(LWindow&, bool allCategories, KDDiagramType type, char* path, size_t size)
{
    if (gKDTemplateChooserHook) return gKDTemplateChooserHook(allCategories, type, path, size);
    if (path && size) path[0] = 0;
    return true;
}

int KDGetTemplateID(const char*)
{
    return -1;
}
