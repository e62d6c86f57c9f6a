// The Twitter client: log in through the browser (request token, approval through the program's
// URL scheme, access token kept in the secret store), check the stored credentials, upload media
// in pieces and post a status with it. Every call is a job step (0 done, 1 stopped, 2 failed
// with the text given to the job's SetError).
//
// Settings, section "Twitter": "ConsumerKey" and "ConsumerSecret" (the application credentials
// the service issues; empty by default, and sharing stays off until both are set), "APIHost"
// and "UploadHost" (host or host:port of the service's two endpoints). Tokens: section
// "TwitterAuth" of the secret store, "AccessToken" and "AccessTokenSecret".
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

#define kLTwitterSettingsSection "Twitter"
#define kLTwitterAuthSection "TwitterAuth"
#define kLTwitterScriptName "twitterauth"
#define kLTwitterLoginTitle "Twitter Authentication"
#define kLTwitterDefaultAPIHost "api.twitter.com"
#define kLTwitterDefaultUploadHost "upload.twitter.com"

// Size of a media upload piece.
constexpr uint64_t kLTwitterMediaPieceSize = 512000;

// What a share says when the consumer key or secret is not set.
extern const char kLTwitterNotConfiguredMessage[];

// Both application credentials are set.
[[nodiscard]] bool LTwitterIsConfigured();

// Shows the authorization page in the browser; the program sets its page opener here at start,
// tests a recorder. Returns the opener in force before; none set makes the login fail.
typedef bool (*LTwitterWebPageOpener)(const char* url);
LTwitterWebPageOpener LTwitterSetWebPageOpener(LTwitterWebPageOpener opener);

// One file to upload: its path and MIME type ("image/png").
struct LTwitterMediaFile {
    LTwitterMediaFile* next = nullptr;
    char path[260] = {};
    char mimeType[260] = {};
};

// The login: request token, the browser's approval through the scheme script "twitterauth",
// access token, stored in the secret store.
LProcessResult LTwitterAuthLogin(LProcessInterface& job);

// The token and verifier of the text a scheme call delivered ("twitterauth", an optional "/",
// "?" and a form), each into 260 bytes. True when a verifier came.
[[nodiscard]] bool LTwitterParseRedirectURIPath(const char* text, char* tokenOut, char* verifierOut);

// 0 when the stored credentials are accepted; 2 without a message when none are stored.
LProcessResult LTwitterAuthRefresh(LProcessInterface& job);

// Uploads every file in list order, then posts text with their media ids.
LProcessResult LTwitterPostTweetWithMedia(LProcessInterface& job, const char* text,
                                          const LList<LTwitterMediaFile>& mediaFiles);
LProcessResult LTwitterPostTweet(LProcessInterface& job, const char* text, const LStringListTemplate<char>& mediaIds);

// INIT, APPEND in pieces, FINALIZE and STATUS polling; mediaIdOut holds 260 bytes.
LProcessResult LTwitterMediaFileUpload(LProcessInterface& job, char* mediaIdOut, const LTwitterMediaFile& mediaFile);

// "tweet_image", "tweet_gif" or "tweet_video".
const char* LTwitterGetMediaCategory(const LTwitterMediaFile& mediaFile);

// --- Reply parsers ---

// The first entry of the reply's "errors": its code and message. False (0 and "") otherwise.
[[nodiscard]] bool LTwitterResponseErrorParse(double& code, LStringLongTemplate<char>& message, const char* jsonText);
// The job's error: "prefix: message" when the reply carries one, else the prefix.
void LTwitterSetErrorFromResponse(LProcessInterface& job, const char* jsonText, const char* prefix);
// The wait a FINALIZE reply asks for (0: done). False for a reply that does not parse.
[[nodiscard]] bool LTwitterMediaFileFinalizeResponseParse(const char* jsonText, unsigned int& waitMs);
// The wait a STATUS reply asks for (0: succeeded). False when it failed or does not parse.
[[nodiscard]] bool LTwitterMediaFileStatusResponseParse(const char* jsonText, unsigned int& waitMs);
