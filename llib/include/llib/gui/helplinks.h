// Extra entries of the application's Help menu, each opening one of the maker's pages, and the
// help pages by topic.
#pragma once

struct _GtkWidget;
class LWindow;

// {menu text, page name}; a table ends with an entry whose text is null. An empty text keeps
// its id but adds no item.
struct LHelpLinksData {
    const char* pszText;
    const char* pszPage;
};

// The first link's command; link i has 9021 + i.
constexpr int kCmdHelpLinkFirst = 9021;
constexpr int kCmdHelpLinkLast = 9039;

class LHelpLinks {
public:
    // Adds the links to the application's Help menu (the help item first when the menu is empty).
    void Init(LWindow& window, const LHelpLinksData* data);
    // True when id was one of the links; its page has been opened.
    [[nodiscard]] bool _HandleCommand(int id) const;

    const LHelpLinksData* pData = nullptr;  // not owned
    int nCount = 0;
};

// Counts the opening ("Software"/"HelpOpens") and opens topic's local or online help page. The
// parent view is not used.
void LOpenHelpPage(_GtkWidget* parent, const char* topic);
