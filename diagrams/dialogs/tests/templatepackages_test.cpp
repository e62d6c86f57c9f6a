// Template packages against a local https server: the install with its version name and the
// removal of the earlier version, the list's filter, failures that skip or stop, and hostile
// lists and zips that must install and delete nothing.
#include <gtest/gtest.h>

#include <atomic>

#include "template_fixture.h"

namespace {

// Runs the jobs directly on a job whose stop the test raises; counts the alerts.
class DirectHost : public KDTemplatePackageHost {
public:
    class Job : public LProcessInterfaceVoid {
    public:
        // Polled by the download code; true makes it give up.
        bool IsToStop() override { return stop.load(); }
        std::atomic<bool> stop{false};
    };
    // Counted before the job runs, so a failed or stopped download counts too. Process runs within
    // this call, with no progress dialog.
    LProcessResult RunListDownload(KDProcessPackageDownloader& data) override
    {
        ++lists;
        return Process(job, data);
    }
    LProcessResult RunPackageDownload(KDProcessPackageListDownloader& data) override
    {
        ++packageJobs;
        return Process(job, data);
    }
    void ShowConnectionError() override { ++alerts; }

    // The list job and the package jobs share this one object, so a raised stop holds for both.
    Job job;
    int lists = 0, packageJobs = 0, alerts = 0;
};

class TemplatePackages : public VGTemplateTest {
protected:
    void SetUp() override
    {
        VGTemplateTest::SetUp();
        // The base address already includes /stock/vellumgraph, the prefix that the Serve calls
        // below spell out.
        ASSERT_TRUE(LUserSettingSetString(kKDTemplateServerSection, kKDTemplateServerKey, web.Base().c_str()));
    }
    // Serves a zip of entries at the server path; its digest.
    std::string ServeZip(const std::string& serverPath, const std::vector<VGZipEntry>& entries)
    {
        // Each call overwrites made.zip. The file is read back so that the digest covers the very
        // bytes served. EXPECT is used because ASSERT can't stand in a function that returns a
        // value.
        EXPECT_TRUE(VGMakeZip(Path("made.zip"), entries));
        const std::string zip = Read("made.zip");
        web.Serve("/stock/vellumgraph/" + serverPath, zip);
        char hex[kLSha256HexSize];
        EXPECT_TRUE(LSha256Hex(zip.data(), zip.size(), hex));
        return hex;
    }
    void ServeList(const std::string& text) { web.Serve("/stock/vellumgraph/packages.txt", text); }
    void Download(const char* category = "flowchart")
    {
        // Passed by reference and expected to be null again afterwards, so that no list is left
        // for the caller to free.
        KDPackageItem* list = nullptr;
        KDTemplateDownloadPackages(host, category, list);
        EXPECT_EQ(list, nullptr);
    }
    // Counts only the zips; the request for packages.txt doesn't match.
    int PackageRequests()
    {
        int n = 0;
        for (const std::string& r : web.Requests()) n += r.find(".zip") != std::string::npos ? 1 : 0;
        return n;
    }

    // gtest builds a new fixture for each test, so the server's request log and the host's
    // counters start empty.
    VGTemplateServer web;
    DirectHost host;
};

const char kTemplateBytes[] = "the new template";

TEST_F(TemplatePackages, InstallsUnderItsVersionAndRemovesOnlyTheEarlierVersion)
{
    // Both names begin with "Hiring Process", but only in this one does an underscore and a
    // version follow. The Extra file must survive the install.
    Put("flowchart", "Hiring Process_2.0.vgd", "old");
    Put("flowchart", "Hiring Process Extra_1.0.vgd", "extra");
    const std::string hash = ServeZip("flowchart/hiring.zip", {{"Hiring Process.vgd", kTemplateBytes}});
    // The fields are category, file name, path on the server, version and digest; blanks after the
    // commas are allowed. The zip's entry has no version in its name, so the 2.1 of the installed
    // file comes from here.
    ServeList("flowchart, Hiring Process.vgd, flowchart/hiring.zip, 2.1, " + hash + "\n");
    Download();
    EXPECT_EQ(Files("flowchart"), (std::vector<std::string>{"Hiring Process Extra_1.0.vgd", "Hiring Process_2.1.vgd"}));
    EXPECT_EQ(Read("Documents/Vellumgraph/Templates/flowchart/Hiring Process_2.1.vgd"), kTemplateBytes);
    EXPECT_EQ(host.alerts, 0);
    // The list and the zip were taken away from the cache.
    EXPECT_FALSE(std::filesystem::exists(root + "/cache/Vellumgraph/packages.txt"));
    EXPECT_FALSE(std::filesystem::exists(root + "/cache/Vellumgraph/Hiring Process.vgd.zip"));
    // A second fill finds the template present and fetches no package.
    const int before = PackageRequests();
    Download();
    EXPECT_EQ(PackageRequests(), before);
}

TEST_F(TemplatePackages, NewFoldersArePrivateAndOnlyTheListedTemplateLeavesTheZip)
{
    // The zip holds three files, but the list names only Class Model.vgd; the other two must not
    // reach the folder.
    const std::string hash =
        ServeZip("uml/pack.zip", {{"Class Model.vgd", kTemplateBytes}, {"Other.vgd", "other"}, {"run.sh", "x"}});
    // The empty version field becomes 1.0.0 in the installed name, and the digest is accepted in
    // quotes.
    ServeList("uml,Class Model.vgd,uml/pack.zip,,\"" + hash + "\"\n");
    Download("uml");
    EXPECT_EQ(Files("uml"), std::vector<std::string>{"Class Model_1.0.0.vgd"});
    struct stat st;
    ASSERT_EQ(stat(Folder("uml").c_str(), &st), 0);
    // The mask drops the file type bits. 0700 leaves the folder to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((root + "/Documents/Vellumgraph").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TemplatePackages, ListLinesOfTheCategoryAreFilteredAndPresentOnesSkipped)
{
    // Well formed as a digest, which is all the reader can check; nothing is downloaded in this
    // test.
    const std::string h(64, 'a');
    Put("flowchart", "Present_1.0.vgd", "x");
    // Each bad line breaks one rule: separators, a leading "..", wildcards, the extension, the
    // characters of the version, or the digest's presence and length. The category matches
    // whatever its case, so FlowChart is kept.
    const std::string list = "flowchart,Empty Version.vgd,a.zip,," + h +
                             "\n\n\n"
                             "uml,Other Category.vgd,b.zip,1.0," + h +
                             "\n"
                             "FlowChart,Upper Case.vgd,c.zip,3.0," + h +
                             "\n"
                             "flowchart,Present.vgd,d.zip,1.0," + h +
                             "\n"
                             "flowchart,sub/dir.vgd,e.zip,1.0," + h +
                             "\n"
                             "flowchart,back\\slash.vgd,e.zip,1.0," + h +
                             "\n"
                             "flowchart,..hidden.vgd,e.zip,1.0," + h +
                             "\n"
                             "flowchart,star*.vgd,e.zip,1.0," + h +
                             "\n"
                             "flowchart,what?.vgd,e.zip,1.0," + h +
                             "\n"
                             "flowchart,a.vg,e.zip,1.0," + h +
                             "\n"
                             "flowchart,Bad Version.vgd,e.zip,../1," + h +
                             "\n"
                             "flowchart,Tab Version.vgd,e.zip,1\t2," + h +
                             "\n"
                             "flowchart,No Digest.vgd,e.zip,1.0\n"
                             "flowchart,Short Digest.vgd,e.zip,1.0,abc\n"
                             "flowchart,Good.vgd,f.zip,2.0," + h + "\n";
    const std::string path = Write("packages.txt", list);
    KDPackageItem* items = nullptr;
    EXPECT_EQ(KDPackageListRead(path.c_str(), "flowchart", Folder("flowchart").c_str(), items), 10u);
    std::vector<std::string> got;
    for (const KDPackageItem* i = items; i; i = i->next) got.push_back(std::string(i->name) + "|" + i->version);
    // The strings in got are copies, so the list can go before they are compared.
    KDPackageListFree(items);
    // Newest at the head.
    EXPECT_EQ(got, (std::vector<std::string>{"Good.vgd|2.0", "Upper Case.vgd|3.0", "Empty Version.vgd|1.0.0"}));
}

TEST_F(TemplatePackages, EarlierVersionRule)
{
    // An earlier version is the exact stem, an underscore, then digits and dots up to the
    // extension. "2.0a" has a letter, "Hiring Process_" has no version, and "vgdx" is another
    // extension. The extension may be in capitals, but the stem must match in case. A file
    // accepted here may be deleted by an install, so the rule has to stay narrow.
    static const struct {
        const char* file;
        bool earlier;
    } kCases[] = {
        {"Hiring Process_2.0.vgd", true},       {"Hiring Process_1.VGD", true},
        {"Hiring Process Extra_1.0.vgd", false}, {"Hiring Process_2.0a.vgd", false},
        {"Hiring Process.vgd", false},          {"Hiring Process_.vgd", false},
        {"Hiring Process_2.0.vgdx", false},     {"hiring process_2.0.vgd", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(KDPackageIsVersionOf("Hiring Process", c.file), c.earlier);
    }
}

TEST_F(TemplatePackages, AFailedPackageIsSkippedAndTheNextInstalled)
{
    // The digest is right for good.zip. Nothing is served at missing.zip, so that package fails on
    // its request.
    const std::string hash = ServeZip("flowchart/good.zip", {{"Good One.vgd", kTemplateBytes}});
    // Listed first, so tried last: the missing one is at the head of the list.
    ServeList("flowchart,Good One.vgd,flowchart/good.zip,1.0," + hash +
              "\nflowchart,Missing One.vgd,flowchart/missing.zip,1.0," + hash + "\n");
    Download();
    EXPECT_EQ(Files("flowchart"), std::vector<std::string>{"Good One_1.0.vgd"});
    // Both zips were asked for, so the failure of the first didn't end the run.
    EXPECT_EQ(PackageRequests(), 2);
}

TEST_F(TemplatePackages, ServerDownTellsTheConnectionErrorAndInstallsNothing)
{
    // Replaces the address that SetUp stored.
    ASSERT_TRUE(LUserSettingSetString(kKDTemplateServerSection, kKDTemplateServerKey, ClosedBase().c_str()));
    Put("flowchart", "Local_1.0.vgd", "x");
    Download();
    EXPECT_EQ(host.alerts, 1);
    // Without a list there is nothing to fetch, so no package job may start, and the local
    // template stays.
    EXPECT_EQ(host.packageJobs, 0);
    EXPECT_EQ(Files("flowchart"), std::vector<std::string>{"Local_1.0.vgd"});
}

TEST_F(TemplatePackages, ACancelledListInstallsNothingAndTellsNothing)
{
    const std::string hash = ServeZip("flowchart/hiring.zip", {{"Hiring Process.vgd", kTemplateBytes}});
    ServeList("flowchart,Hiring Process.vgd,flowchart/hiring.zip,2.1," + hash + "\n");
    // Raised before the download starts, so the list job itself is the one that stops.
    host.job.stop = true;
    Download();
    // The user's own cancel is not a connection failure and must not be reported as one.
    EXPECT_EQ(host.alerts, 0);
    EXPECT_EQ(host.packageJobs, 0);
    EXPECT_EQ(PackageRequests(), 0);
    // The category folder isn't created before there is something to install.
    EXPECT_FALSE(std::filesystem::exists(Folder("flowchart")));
}

// Each case installs nothing and deletes nothing: the earlier version and the folder's other
// files stay, and nothing lands beside the folder.
TEST_F(TemplatePackages, HostileListsAndZipsInstallAndDeleteNothing)
{
    enum Kind { kWrongHash, kHttpBase, kRedirect, kParentEntry, kAbsoluteEntry, kLinkEntry };
    static const struct {
        const char* what;
        Kind kind;
    } kCases[] = {
        {"wrong digest", kWrongHash},          {"http base address", kHttpBase},
        {"redirect", kRedirect},               {"entry with ..", kParentEntry},
        {"entry with an absolute path", kAbsoluteEntry}, {"symbolic link entry", kLinkEntry},
    };
    // From the flowchart folder "../x.vgd" leads to this same file, so one check covers both the
    // parent entry and the absolute one.
    const std::string outside = root + "/Documents/Vellumgraph/Templates/x.vgd";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same state: one earlier version in the folder and nothing
        // beside it.
        std::filesystem::remove_all(Folder("flowchart"));
        std::filesystem::remove(outside);
        Put("flowchart", "Hiring Process_2.0.vgd", "old");
        // Set again on each pass, because the http case stores another address.
        ASSERT_TRUE(LUserSettingSetString(kKDTemplateServerSection, kKDTemplateServerKey, web.Base().c_str()));
        std::vector<VGZipEntry> entries = {{"Hiring Process.vgd", kTemplateBytes}};
        // The bad entry is added after the proper template, so the package must be refused as a
        // whole and not just lose one entry.
        if (c.kind == kParentEntry) entries.push_back({"../x.vgd", "escaped"});
        if (c.kind == kAbsoluteEntry) entries.push_back({outside, "escaped"});
        // Here the listed name itself is the link, so taking only the listed entry wouldn't be
        // enough to refuse it.
        if (c.kind == kLinkEntry) entries = {{"Hiring Process.vgd", "/etc/passwd", true}};
        std::string hash = ServeZip("flowchart/hiring.zip", entries);
        // Changes one hex digit to another valid one: "0" becomes "1", anything else becomes "0".
        // The digest stays well formed, so the line passes the list's filter and fails only
        // against the zip.
        if (c.kind == kWrongHash) hash[0] = hash[0] == '0' ? '1' : '0';
        if (c.kind == kRedirect) {
            ServeZip("flowchart/elsewhere.zip", entries);
            // A zip of the same entries waits at the target, so a client that followed the
            // redirect would find a package there.
            web.Redirect("/stock/vellumgraph/flowchart/hiring.zip", web.Base() + "/flowchart/elsewhere.zip");
        }
        ServeList("flowchart,Hiring Process.vgd,flowchart/hiring.zip,2.1," + hash + "\n");
        if (c.kind == kHttpBase) {
            std::string plain = web.Base();
            // Replaces the five letters of "https" with "http"; host and port stay as they were.
            plain.replace(0, 5, "http");
            ASSERT_TRUE(LUserSettingSetString(kKDTemplateServerSection, kKDTemplateServerKey, plain.c_str()));
        }
        const size_t requestsBefore = web.Requests().size();
        Download();
        EXPECT_EQ(Files("flowchart"), std::vector<std::string>{"Hiring Process_2.0.vgd"});
        EXPECT_EQ(Read("Documents/Vellumgraph/Templates/flowchart/Hiring Process_2.0.vgd"), "old");
        EXPECT_FALSE(std::filesystem::exists(outside));
        // An http address must be refused before anything is sent, so not even the list is
        // requested.
        if (c.kind == kHttpBase) EXPECT_EQ(web.Requests().size(), requestsBefore);
        // The cases share this server and this path, so the redirect and the body are reset before
        // the next one.
        web.Redirect("/stock/vellumgraph/flowchart/hiring.zip", "");
        web.Serve("/stock/vellumgraph/flowchart/hiring.zip", "");
    }
}

}  // namespace
