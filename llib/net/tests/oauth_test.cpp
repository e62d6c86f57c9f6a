// OAuth 1.0a signing, compared with python3-oauthlib over one table, and the header it makes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "llib/net/oauth.h"

namespace {

// These two go both to the signer, through FixedNonce, and to the reference script. Signatures can
// agree only when both sides use the same pair.
const char kNonce[] = "kllo9940pd9333jh";
const char kTimestamp[] = "1191242096";

// Copies without a size, so the caller's buffers must hold at least 17 and 11 bytes with the
// terminators.
void FixedNonce(char* nonce, char* timestamp)
{
    strcpy(nonce, kNonce);
    strcpy(timestamp, kTimestamp);
}

// Fixes nonce and timestamp for one test.
class FixedClock {
public:
    FixedClock() { previous = LOAuthSetNonceMaker(FixedNonce); }
    ~FixedClock() { LOAuthSetNonceMaker(previous); }

private:
    LOAuthNonceMaker previous;
};

struct SigningCase {
    const char* what;
    const char* method;
    const char* url;
    const char* parameters;  // "" signs the URL's query
    const char* secret;
    const char* token;
    const char* tokenSecret;
};

// The position of a case matters: the reference output is matched to it by index. The consumer key
// is "ck" for all of them and is therefore not in the table. A new case needs no other change, as
// the counts are taken from the array.
const SigningCase kSigningCases[] = {
    {"tilde kept, ! and * encoded", "POST", "https://api.example.test/1.1/statuses/update.json?status=a~b%21c%2Ad",
     "", "cs", "tok", "ts"},
    {"raw ! and * in a query", "POST", "https://api.example.test/u?status=a!b*c", "", "cs", "tok", "ts"},
    {"blanks in given parameters", "POST", "https://api.example.test/u", "status=Hello big World", "cs", "", ""},
    {"%20 in a query", "GET", "https://api.example.test/search?q=a%20b", "", "cs", "tok", "ts"},
    {"+ is a blank, %2B a plus", "GET", "https://api.example.test/s?q=1%2B1+is+2", "", "cs", "tok", "ts"},
    {"empty token secret", "POST",
     "https://api.example.test/oauth/request_token?oauth_callback=qnv.vellumgraph%3A%2F%2Ftwitterauth", "", "S", "",
     ""},
    {"upper-case scheme and host, mixed-case path", "GET", "HTTPS://API.Example.TEST/Mixed/Path.json?x=1", "", "cs",
     "tok", "ts"},
    {"b and a signed as a, b", "POST", "https://api.example.test/p?b=2&a=1", "", "cs", "tok", "ts"},
    {"names sharing a prefix", "POST", "https://api.example.test/p?a%21=1&a=2&a_b=3", "", "cs", "tok", "ts"},
    {"one name twice", "POST", "https://api.example.test/p?a=2&a=1&a=10", "", "cs", "tok", "ts"},
    {"explicit https default port dropped", "GET", "https://api.example.test:443/x", "", "cs", "tok", "ts"},
    {"explicit http default port dropped", "GET", "http://api.example.test:80/x", "", "cs", "tok", "ts"},
    {"other port kept", "GET", "https://api.example.test:8443/x", "", "cs", "tok", "ts"},
    {"no path", "GET", "https://api.example.test?x=y", "", "cs", "tok", "ts"},
    {"verifier as given parameters", "POST", "https://api.example.test/oauth/access_token", "oauth_verifier=V-1_2.3",
     "cs", "reqtok", "reqsecret"},
    {"UTF-8 text", "POST", "https://api.example.test/u?status=Gr%C3%BC%C3%9Fe", "", "cs", "tok", "ts"},
    {"secrets with reserved characters", "POST", "https://api.example.test/u?x=1", "", "c&s=", "tok", "t s%"},
    {"value without =, empty value", "POST", "https://api.example.test/u?flag&empty=", "", "cs", "tok", "ts"},
};

// Base string and encoded signature for every case, from oauthlib in one run.
std::vector<std::string> ReferenceLines()
{
    // Each case adds nine arguments, empty ones included; leaving out an empty token would shift
    // all that follow. Both sides read the same table, so no expected text is stored here.
    std::vector<std::string> args = {"/usr/bin/python3", std::string(VG_TEST_DATA) + "/oauthref.py"};
    for (const SigningCase& c : kSigningCases)
        for (const char* a :
             {c.method, c.url, c.parameters, "ck", c.secret, c.token, c.tokenSecret, kNonce, kTimestamp})
            args.push_back(a);
    std::string out;
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void. A
    // failed run gives too few lines, which the caller's size check then stops.
    EXPECT_EQ(VGRunTool(args, &out), 0) << "python3-oauthlib is needed (scripts/setup.sh installs it)";
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(OAuthSigning, MatchesOAuthlib)
{
    FixedClock clock;
    const std::vector<std::string> reference = ReferenceLines();
    // Must be an ASSERT: the loop below indexes reference without further checks, and needs two
    // lines for each case.
    ASSERT_EQ(reference.size(), 2 * (sizeof kSigningCases / sizeof kSigningCases[0]));
    size_t i = 0;
    for (const SigningCase& c : kSigningCases) {
        SCOPED_TRACE(c.what);
        LOAuth oauth;
        ASSERT_TRUE(oauth.SetCredentials("ck", c.secret, c.token, c.tokenSecret));
        LStringLongTemplate<char> base, signature;
        // The base string and the signature come from separate calls, each building the parameters
        // anew. The fixed nonce and time make both describe the same request.
        ASSERT_TRUE(oauth.GetStringToSign(base, c.method, c.url, c.parameters));
        EXPECT_EQ(base.GetBuffer(), reference[i]);
        ASSERT_TRUE(oauth.GetOAuthSignature(signature, c.method, c.url, c.parameters));
        EXPECT_EQ(signature.GetBuffer(), reference[i + 1]);
        // Case n, counted from 0, has its base string at 2n and its signature at 2n + 1.
        i += 2;
    }
}

TEST(OAuthSigning, BaseStringDetails)
{
    FixedClock clock;
    LOAuth oauth;
    ASSERT_TRUE(oauth.SetCredentials("ck", "cs", "", ""));
    LStringLongTemplate<char> base;
    ASSERT_TRUE(oauth.GetStringToSign(base, "GET", "https://h.test/p?q=a%20b&b=2&a=1", ""));
    const std::string text = base.GetBuffer();
    // The query's %20 is read as a blank and written as %20 in the parameter list; encoding that
    // list for the base string turns its % into %25, which gives %2520.
    EXPECT_NE(text.find("q%3Da%2520b"), std::string::npos);  // an encoded blank is encoded once more
    // The URL has b before a, so this order can only come from sorting.
    EXPECT_LT(text.find("a%3D1"), text.find("b%3D2"));
    // %3D followed directly by %26 is an equals sign with no value before the next separator.
    EXPECT_NE(text.find("oauth_token%3D%26"), std::string::npos);  // present also when empty
    ASSERT_TRUE(oauth.GetStringToSign(base, "GET", "HTTP://H.Test:80/A/b", ""));
    // Scheme and host become lower case and the default port 80 goes, while the path keeps its
    // capital A.
    EXPECT_EQ(std::string(base.GetBuffer()).substr(0, 32), "GET&http%3A%2F%2Fh.test%2FA%2Fb&");

    // Addresses the signer cannot take apart are refused, not signed wrongly.
    for (const char* bad : {"no-scheme/path", "https://", "https:///x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oauth.GetStringToSign(base, "GET", bad, ""));
    }
    // Finds the limit from both sides: with its leading slash this path has 260 characters and is
    // refused, and one character less is accepted.
    const std::string longPath = "https://h.test/" + std::string(259, 'p');
    EXPECT_FALSE(oauth.GetStringToSign(base, "GET", longPath.c_str(), ""));
    EXPECT_TRUE(oauth.GetStringToSign(base, "GET", longPath.substr(0, longPath.size() - 1).c_str(), ""));
    // A consumer key of 260 characters is too long. The values set at the top of the test must
    // survive the refusal.
    EXPECT_FALSE(oauth.SetCredentials(std::string(260, 'k').c_str(), "", "", ""));
    EXPECT_STREQ(oauth.consumerKey, "ck");  // a refused set keeps the record
}

// The HMAC key is the consumer secret, an ampersand and the token secret. With secret "S" and no
// token secret it is "S&", not "S".
TEST(OAuthSigning, EmptyTokenSecretKeepsTheAmpersandInTheKey)
{
    FixedClock clock;
    LOAuth oauth;
    ASSERT_TRUE(oauth.SetCredentials("ck", "S", "", ""));
    LStringLongTemplate<char> base, signature;
    ASSERT_TRUE(oauth.GetStringToSign(base, "POST", "https://h.test/x", ""));
    ASSERT_TRUE(oauth.GetOAuthSignature(signature, "POST", "https://h.test/x", ""));
    std::string expected;
    // Python computes the HMAC-SHA1 on its own with the key written out. The base string travels
    // as an argument, so its characters need no quoting inside the script. quote with safe='' also
    // encodes the slash, which it would otherwise keep.
    ASSERT_EQ(VGRunTool({"/usr/bin/python3", "-c",
                         "import hmac,hashlib,base64,sys,urllib.parse;"
                         "print(urllib.parse.quote(base64.b64encode(hmac.new(b'S&',sys.argv[1].encode(),"
                         "hashlib.sha1).digest()).decode(),safe=''))",
                         base.GetBuffer()},
                        &expected),
              0);
    // print ends its output with a line feed, so one is added to our side.
    EXPECT_EQ(std::string(signature.GetBuffer()) + "\n", expected);
}

TEST(OAuthSigning, HeaderIsByteExact)
{
    FixedClock clock;
    // Signatures of these statuses hold "+", "/" and "=", which the header carries encoded.
    std::set<char> seen;
    // Only the number in the status changes, which gives a new signature each round. The loop ends
    // once all three characters have turned up, or after 64 tries. A SHA-1 digest of 20 bytes
    // always ends in one "=" in base64; the other two depend on the digest.
    for (int n = 0; n < 64 && seen.size() < 3; ++n) {
        const std::string url = "https://api.example.test/1.1/statuses/update.json?status=s" + std::to_string(n);
        LOAuth oauth;
        ASSERT_TRUE(oauth.SetCredentials("key-1", "secret", "tok_2", "tsecret"));
        LStringLongTemplate<char> header, signature;
        // The null realm comes out as realm="", and the empty method name selects HMAC-SHA1.
        ASSERT_TRUE(oauth.GetAuthorizationHeader(header, "POST", url.c_str(), nullptr, "", ""));
        ASSERT_TRUE(oauth.GetOAuthSignature(signature, "POST", url.c_str(), ""));
        const std::string expected = std::string("Authorization: OAuth realm=\"\",oauth_version=\"1.0\","
                                                 "oauth_consumer_key=\"key-1\",oauth_token=\"tok_2\","
                                                 "oauth_timestamp=\"") +
                                     kTimestamp + "\",oauth_nonce=\"" + kNonce +
                                     "\",oauth_signature_method=\"HMAC-SHA1\",oauth_signature=\"" +
                                     signature.GetBuffer() + "\"";
        EXPECT_EQ(header.GetBuffer(), expected);
        const std::string s = signature.GetBuffer();
        EXPECT_EQ(s.find_first_of("+/="), std::string::npos) << s;
        if (s.find("%2B") != std::string::npos) seen.insert('+');
        if (s.find("%2F") != std::string::npos) seen.insert('/');
        if (s.find("%3D") != std::string::npos) seen.insert('=');
    }
    // Without this the loop could pass without having met one of the three characters.
    EXPECT_EQ(seen.size(), 3u);

    LOAuth plain;
    ASSERT_TRUE(plain.SetCredentials("k", "cs", "t", "ts"));
    LStringLongTemplate<char> header;
    ASSERT_TRUE(plain.GetAuthorizationHeader(header, "GET", "https://h.test/", "Photos", "PLAINTEXT", ""));
    EXPECT_NE(strstr(header.GetBuffer(), "realm=\"Photos\","), nullptr);
    // PLAINTEXT sends the two secrets themselves, joined by an ampersand that is not encoded.
    EXPECT_NE(strstr(header.GetBuffer(), "oauth_signature_method=\"PLAINTEXT\",oauth_signature=\"cs&ts\""), nullptr);
}

// No FixedClock here: this test needs the real nonce maker.
TEST(OAuthSigning, TwoSigningsInOneSecondGetDifferentNonces)
{
    LOAuth first, second;
    LStringLongTemplate<char> a, b;
    // Serializing is what fills in nonce and timestamp, so it has to come before they are read.
    ASSERT_TRUE(first.SerializeParameters(a, ""));
    ASSERT_TRUE(second.SerializeParameters(b, ""));
    EXPECT_STRNE(first.nonce, second.nonce);
    for (const LOAuth* o : {&first, &second}) {
        // Counter and seconds, then at least sixteen random letters.
        const std::string nonce = o->nonce;
        // Five digits and sixteen letters make 21. The next two checks fix the layout: the first
        // character that is not a digit is at index 5, and from there on all are lower-case
        // letters.
        ASSERT_GE(nonce.size(), 21u);
        EXPECT_EQ(nonce.find_first_not_of("0123456789"), 5u);
        EXPECT_EQ(nonce.find_first_not_of("abcdefghijklmnopqrstuvwxyz", 5), std::string::npos);
        // The fixed test time, 1191242096, is below this bound, so a nonce maker left over from
        // another test would be noticed.
        EXPECT_GT(atoll(o->timestamp), 1700000000);
    }
    // The counter parts differ even when the seconds agree.
    if (!strcmp(first.timestamp, second.timestamp)) {
        // Compares just the first two digits, the counter; the random letters would differ anyway
        // and prove nothing about it.
        EXPECT_NE(std::string(first.nonce, 2), std::string(second.nonce, 2));
    }
}

}  // namespace
