// The RTF other programs are given, read by the office suite and by pandoc as a user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "llib/gui/font.h"
#include "llib/gui/rtf.h"

namespace {

// True when the program ran and exited with 0; its standard output is dropped.
bool RtfRun(const std::vector<std::string>& args)
{
    std::string ignored;
    return VGRunTool(args, &ignored) == 0;
}

bool RtfHaveProgram(const char* name)
{
    return RtfRun({"sh", "-c", std::string("command -v ") + name});
}

std::string RtfReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    std::string s = data.str();
    // Line ends as one character, so that texts compare alike.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

// Markup collapsed to single blanks, so that where a reader breaks its lines does not matter.
std::string RtfCollapse(const std::string& s)
{
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// The office suite wraps runs in span elements that say what is off; only the elements that turn
// a format on are looked for.
std::string RtfWithoutSpans(const std::string& html)
{
    std::string out;
    for (size_t i = 0; i < html.size();) {
        if (html.compare(i, 5, "<span") == 0 || html.compare(i, 7, "</span>") == 0) {
            const size_t end = html.find('>', i);
            if (end == std::string::npos) break;
            i = end + 1;
            continue;
        }
        out += html[i++];
    }
    return out;
}

struct RtfInteropCase {
    const char* name;
    const char* text;
    int32_t type;      // the format given to the marked part, -1 for none
    int32_t value;
    uint64_t from, to;  // the marked part
    const char* office;  // what the office suite's HTML shows for it ("" for nothing to look for)
    const char* pandoc;  // what pandoc's HTML shows for it ("" where pandoc keeps no such format)
};

const RtfInteropCase kRtfInteropCases[] = {
    {"plain", "Plain words", -1, 0, 0, 0, "", ""},
    {"bold", "some bold here", LTextFormatBold, 1, 5, 9, "<b>bold</b>", "<strong>bold</strong>"},
    {"italic", "some italic here", LTextFormatItalic, 1, 5, 11, "<i>italic</i>", "<em>italic</em>"},
    {"underline", "some under here", LTextFormatUnderline, 1, 5, 10, "<u>under</u>", "<u>under</u>"},
    {"size", "some large here", LTextFormatSize, 48, 5, 10, "font-size: 24pt", ""},
    {"colour", "some red here", LTextFormatColor, 1, 5, 8, "color=\"#ff0000\"", ""},
    {"font", "some serif here", LTextFormatFont, 1, 5, 10, "face=\"@font\"", ""},
    {"link", "see the site now", LTextFormatHyperlink, 0, 8, 12, "<a href=\"https://example.org/p?q=1\">site</a>",
     "<a href=\"https://example.org/p?q=1\">site</a>"},
    {"two paragraphs", "First line\nSecond line", -1, 0, 0, 0, "", ""},
    {"non-Latin text", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC caf\xC3\xA9", -1, 0,
     0, 0, "", ""},
};

void RtfInteropText(const RtfInteropCase& c, LFormattedText& t)
{
    t.text = c.text;
    t.SetFont(0, "Liberation Sans");
    // Its condensed face also names the family: the office suite must still see the family.
    t.SetFont(1, "DejaVu Serif");
    t.SetColor(0, LGuiColor(0, 0, 0));
    t.SetColor(1, LGuiColor(0xff00, 0, 0));
    t.SetHyperlinkURL(0, "https://example.org/p?q=1");
    const int32_t base[LTextFormatTypeCount] = {0, 24, 0, 0, 0, 0, -1};
    for (int32_t type = 0; type < LTextFormatTypeCount; ++type) (void)t.InsertFormat(0, type, base[type]);
    if (c.type < 0) return;
    (void)t.InsertFormat(c.from, c.type, c.value);
    (void)t.InsertFormat(c.to, c.type, base[c.type]);
}

// The cases written in the public form into a fresh folder, one file each.
class RtfPublicReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folderTemplate[] = "/tmp/vg-rtf-interop-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        int n = 0;
        for (const RtfInteropCase& c : kRtfInteropCases) {
            LFormattedText t;
            RtfInteropText(c, t);
            LStringLongTemplate<char> rtf;
            LFormattedTextToPublicRTF(t, rtf);
            files.push_back(folder + "/case" + std::to_string(n++) + ".rtf");
            std::ofstream(files.back(), std::ios::binary) << rtf.GetBuffer();
        }
    }
    void TearDown() override { (void)RtfRun({"rm", "-rf", folder}); }

    std::string folder;
    std::vector<std::string> files;
};

}  // namespace

TEST_F(RtfPublicReaders, OfficeSuiteReadsTextStylesAndFamilies)
{
    if (!RtfHaveProgram("soffice")) GTEST_SKIP() << "soffice is not installed (scripts/setup.sh installs it)";
    // One office run per target converts every file.
    for (const char* target : {"txt:Text", "html"}) {
        std::vector<std::string> args = {"soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                                         "--convert-to", target, "--outdir", folder + "/out"};
        args.insert(args.end(), files.begin(), files.end());
        ASSERT_TRUE(RtfRun(args)) << target;
    }
    int n = 0;
    for (const RtfInteropCase& c : kRtfInteropCases) {
        SCOPED_TRACE(c.name);
        const std::string stem = folder + "/out/case" + std::to_string(n++);
        const std::string text = RtfReadFile(stem + ".txt");
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        const std::string html = RtfWithoutSpans(RtfCollapse(RtfReadFile(stem + ".html")));
        std::string office = c.office;
        const size_t at = office.find("@font");
        if (at != std::string::npos) {
            // The family itself, not a face of it ("DejaVu Serif Condensed"): the office suite
            // ends the name with a quote or adds a generic family after a comma.
            office.replace(at, 6, "DejaVu Serif");
            EXPECT_TRUE(html.find(office + "\"") != std::string::npos || html.find(office + ",") != std::string::npos)
                << html;
        } else if (!office.empty()) {
            EXPECT_NE(html.find(office), std::string::npos) << html;
        }
        if (std::string(c.text).find('\n') != std::string::npos) {
            EXPECT_NE(html.find(">First line</"), std::string::npos) << html;
            EXPECT_NE(html.find(">Second line</"), std::string::npos) << html;
        }
    }
}

TEST_F(RtfPublicReaders, PandocReadsTextAndStyles)
{
    if (!RtfHaveProgram("pandoc")) GTEST_SKIP() << "pandoc is not installed (scripts/setup.sh installs it)";
    int n = 0;
    for (const RtfInteropCase& c : kRtfInteropCases) {
        SCOPED_TRACE(c.name);
        std::string pandocHtml;
        ASSERT_EQ(VGRunTool({"pandoc", "-f", "rtf", "-t", "html", files[size_t(n++)]}, &pandocHtml), 0);
        const std::string fromPandoc = RtfCollapse(pandocHtml);
        // Every line's words, which markup may split where a format changes.
        std::stringstream lines(c.text);
        for (std::string line; std::getline(lines, line);)
            for (std::stringstream words(line); words >> line;)
                EXPECT_NE(fromPandoc.find(line), std::string::npos) << line << " in " << fromPandoc;
        if (*c.pandoc) {
            EXPECT_NE(fromPandoc.find(c.pandoc), std::string::npos) << fromPandoc;
        }
    }
}
