// The Twitter client over the signed HTTP calls.
#include "llib/net/twitter.h"


#include <atomic>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "llib/gen/file.h"
#include "llib/gen/hashtable.h"
#include "llib/gen/json.h"
#include "llib/gen/settings.h"
#include "llib/gen/stream.h"
#include "llib/gen/stringtools.h"
#include "llib/gen/urischemehandler.h"
#include "llib/net/oauth.h"

// Signs requests to the Twitter API and runs three kinds of job with them: login, status posts and
// media uploads. Login gets a request token, has a web page approve it, catches the redirect with
// its verifier and stores the access token pair that posts, uploads and the refresh check later
// read back. A post with media first uploads the files one by one and collects their ids, then
// sends the status naming them. Hosts and consumer credentials come from the settings on each
// call; the state shared in memory is the page opener, which must be set before a login can
// succeed.
const char kLTwitterNotConfiguredMessage[] =
    "Sharing on Twitter is turned off: this copy of the program has no Twitter consumer key and secret. "
    "Enter the ones Twitter issued for it in the settings (section Twitter, ConsumerKey and ConsumerSecret) "
    "to turn sharing on.";

// The program's scheme, "://" and the script name, encoded.
static const char kLTwitterCallback[] = "qnv.vellumgraph%3A%2F%2Ftwitterauth";
// LTwitterPost sends this type even when its body is empty. The APPEND pieces are multipart forms
// and take another route.
static const char kLTwitterFormType[] = "application/x-www-form-urlencoded";

// The longest wait a media reply may ask for between polls.
static constexpr unsigned int kLTwitterWaitMaxMs = 600000;
// Used for the "pending" state, where the status parser doesn't look for a wait in the reply.
static constexpr unsigned int kLTwitterPendingMs = 2500;

// Atomic because a login may load it on one thread while another thread sets it. Until an opener
// is set it is null, and a login then fails at the authorization step.
static std::atomic<LTwitterWebPageOpener> gLTwitterOpener{nullptr};

// Swaps in the new opener and returns the former one in a single step, so a caller can put the old
// one back later. Passing null leaves logins without a way to show the page.
LTwitterWebPageOpener LTwitterSetWebPageOpener(LTwitterWebPageOpener opener)
{
    return gLTwitterOpener.exchange(opener);
}

// --- Settings and credentials ---

// The application's credentials and hosts, read for each call.
struct LTwitterConfig {
    // The buffers hold 259 characters and the terminator, the same bound the token, verifier and
    // media id checks use. They start out as empty strings.
    char consumerKey[260] = {};
    char consumerSecret[260] = {};
    char apiHost[260] = {};
    // Takes the media/upload.json requests; login, refresh and status posts go to apiHost.
    char uploadHost[260] = {};
};

// The getters' results are dropped because the buffers themselves decide: one empty value out of
// the four makes the configuration unusable. The hosts have defaults to fall back on, the key and
// secret don't.
static bool LTwitterReadConfig(LTwitterConfig& config)
{
    (void)LUserSettingGetString(kLTwitterSettingsSection, "ConsumerKey", "", config.consumerKey);
    (void)LUserSettingGetString(kLTwitterSettingsSection, "ConsumerSecret", "", config.consumerSecret);
    (void)LUserSettingGetString(kLTwitterSettingsSection, "APIHost", kLTwitterDefaultAPIHost, config.apiHost);
    (void)LUserSettingGetString(kLTwitterSettingsSection, "UploadHost", kLTwitterDefaultUploadHost, config.uploadHost);
    return config.consumerKey[0] && config.consumerSecret[0] && config.apiHost[0] && config.uploadHost[0];
}

// Reads the settings anew, so a changed key counts from the next call. True says nothing about a
// stored login; only the consumer credentials and hosts are looked at.
bool LTwitterIsConfigured()
{
    LTwitterConfig config;
    return LTwitterReadConfig(config);
}

// The configuration, or the job's error and false when sharing is off.
static bool LTwitterRequireConfig(LProcessInterface& job, LTwitterConfig& config)
{
    if (LTwitterReadConfig(config)) return true;
    job.SetError(kLTwitterNotConfiguredMessage);
    return false;
}

// The stored access token and secret; false when either is missing.
static bool LTwitterReadTokens(char* token, char* secret)
{
    const bool haveToken = LUserSettingGetPassword(kLTwitterAuthSection, "AccessToken", "", token);
    const bool haveSecret = LUserSettingGetPassword(kLTwitterAuthSection, "AccessTokenSecret", "", secret);
    // A failed read must still leave a terminated string: the status post and the upload ignore
    // the result and pass both buffers on, and theirs start uninitialized.
    if (!haveToken) token[0] = 0;
    if (!haveSecret) secret[0] = 0;
    return token[0] && secret[0];
}

// "https://", the host and the path.
static void LTwitterURL(LStringLongTemplate<char>& url, const char* host, const char* path)
{
    // Assigning discards the former text, which lets login and upload reuse one string for the
    // URLs of successive steps.
    url = "https://";
    url.Append(host);
    url.Append(path);
}

// The Authorization line of a request, freshly signed.
static bool LTwitterSign(LStringLongTemplate<char>& header, const LTwitterConfig& config, const char* token,
                         const char* tokenSecret, const char* method, const char* url, const char* parameters)
{
    // An OAuth 1.0 signature covers the method, the URL with its query and the form parameters, so
    // a header fits one request only and is built again for the next.
    LOAuth oauth;
    // The token pair may be empty, as it is when login asks for the request token and has none
    // yet.
    if (!oauth.SetCredentials(config.consumerKey, config.consumerSecret, token, tokenSecret)) return false;
    return oauth.GetAuthorizationHeader(header, method, url, nullptr, "HMAC-SHA1", parameters);
}

// A signed POST with the parameters in its query and an empty body, or with body.
static LProcessResult LTwitterPost(LProcessInterface& job, const LTwitterConfig& config, const char* token,
                                   const char* tokenSecret, const char* url, const char* body,
                                   LStringLongTemplate<char>& reply)
{
    LStringLongTemplate<char> header;
    // The body goes into the signature as well as onto the wire. Both must be the same string, or
    // the service computes another signature and rejects the request. A null body adds no
    // parameters to the signature and is sent as an empty one.
    if (!LTwitterSign(header, config, token, tokenSecret, "POST", url, body)) return LProcessResultFailure;
    return LOAuthHTTPPutPostData(job, "POST", url, "", header.GetBuffer(), nullptr, body ? body : "", &reply,
                                 kLTwitterFormType);
}

// All parameters of a GET sit in the URL's query, hence the null passed for signing.
static LProcessResult LTwitterGet(LProcessInterface& job, const LTwitterConfig& config, const char* token,
                                  const char* tokenSecret, const char* url, LStringLongTemplate<char>& reply)
{
    LStringLongTemplate<char> header;
    if (!LTwitterSign(header, config, token, tokenSecret, "GET", url, nullptr)) return LProcessResultFailure;
    return LOAuthHTTPGetData(job, url, "", header.GetBuffer(), nullptr, &reply, nullptr, false, nullptr);
}

// Appends text encoded as media ids and MIME types are: letters, digits and "!-._~" stay.
static bool LTwitterEncodeValue(LStringLongTemplate<char>& out, const char* text)
{
    // Checked before anything is appended, so a refusal leaves out as it was. The slash in
    // "image/png" is one of the characters that get percent-encoded.
    if (strlen(text) > 259) return false;
    LStringLongTemplateAppender<char> writer(out);
    for (const char* p = text; *p; ++p) LURIEncodeToWriterDirect(writer, *p);
    return true;
}

// --- Reply parsers ---

// Parses a reply as JSON; false when it is none or its top level is no object.
static bool LTwitterParseJSON(LJSONValueNamedTemplate<char>& root, const char* jsonText)
{
    if (!jsonText || !jsonText[0]) return false;
    // Parsing runs under its own silent job, so a reply that isn't JSON leaves no trace on the
    // caller's job.
    LProcessInterfaceVoid quiet;
    LJSONValueReaderTemplate<char> reader;
    if (reader.Read(quiet, root, jsonText) != LProcessResultSuccess) return false;
    // The callers go straight on to look up members by name, which only makes sense on an object.
    return root.type == LJSONValueTemplate<char>::kTypeObject;
}

// For {"errors":[{"code":32,"message":"Denied"}]} this gives code 32 and the text "Denied". True
// means there was at least one entry in the array; if that entry lacks a number or a text, code
// stays 0 or message stays empty.
bool LTwitterResponseErrorParse(double& code, LStringLongTemplate<char>& message, const char* jsonText)
{
    code = 0;
    message.Clear();
    LJSONValueNamedTemplate<char> root;
    if (!LTwitterParseJSON(root, jsonText)) return false;
    const LJSONValueTemplate<char>& errors = root.GetMember("errors");
    if (errors.type != LJSONValueTemplate<char>::kTypeArray || errors.GetItemCount() == 0) return false;
    // Further entries are ignored, so a reply with several errors is reported by its first one.
    const LJSONValueTemplate<char>& first = errors.GetItem(0);
    const LJSONValueTemplate<char>& codeValue = first.GetMember("code");
    if (codeValue.IsNumber()) code = codeValue.GetDouble();
    const LJSONValueTemplate<char>& text = first.GetMember("message");
    if (text.IsString()) message = text.GetText();
    return true;
}

// Accepts whatever the failed request left in the reply. Text that isn't a JSON error, or no text,
// yields the prefix alone, so a prefix has to read as a complete message by itself.
void LTwitterSetErrorFromResponse(LProcessInterface& job, const char* jsonText, const char* prefix)
{
    double code = 0;
    LStringLongTemplate<char> message;
    if (LTwitterResponseErrorParse(code, message, jsonText))
        job.SetErrorF("%s: %s", prefix, message.GetBuffer());
    else
        job.SetError(prefix);
}

// "check_after_secs" of a processing_info object in milliseconds, whole seconds from 0 to the
// longest wait; false when it is missing.
static bool LTwitterCheckAfter(const LJSONValueTemplate<char>& info, unsigned int& waitMs)
{
    const LJSONValueTemplate<char>& seconds = info.GetMember("check_after_secs");
    if (!seconds.IsNumber()) return false;
    // The fraction is cut, not rounded: 5 gives 5000, 2.7 gives 2000 and 0.5 gives 0. From 600 up
    // the result is 600000. The bounds are tested before the cast because converting a double
    // outside the range of unsigned is undefined, and the multiplication could overflow.
    const double value = seconds.GetDouble();
    // Also catches NaN: only a plain positive count waits.
    if (!(value > 0))
        waitMs = 0;
    else if (value >= kLTwitterWaitMaxMs / 1000)
        waitMs = kLTwitterWaitMaxMs;
    else
        waitMs = unsigned(value) * 1000;
    return true;
}

// True with a wait of 0 means the media is ready, and true with a larger wait means the caller has
// to poll. False means the reply was unusable. The state inside processing_info isn't read here,
// just the wait.
bool LTwitterMediaFileFinalizeResponseParse(const char* jsonText, unsigned int& waitMs)
{
    waitMs = 0;
    LJSONValueNamedTemplate<char> root;
    if (!LTwitterParseJSON(root, jsonText)) return false;
    const LJSONValueTemplate<char>& info = root.GetMember("processing_info");
    // No processing_info means the service has nothing left to do, so the wait stays 0.
    if (info.type != LJSONValueTemplate<char>::kTypeObject) return true;
    return LTwitterCheckAfter(info, waitMs);
}

// Uses the same meaning of waitMs as the finalize parser, but here processing_info with a state is
// required. "succeeded" gives 0, "pending" gives 2500, and "in_progress" with check_after_secs 5
// gives 5000.
bool LTwitterMediaFileStatusResponseParse(const char* jsonText, unsigned int& waitMs)
{
    waitMs = 0;
    LJSONValueNamedTemplate<char> root;
    if (!LTwitterParseJSON(root, jsonText)) return false;
    const LJSONValueTemplate<char>& info = root.GetMember("processing_info");
    if (info.type != LJSONValueTemplate<char>::kTypeObject) return false;
    const LJSONValueTemplate<char>& state = info.GetMember("state");
    if (!state.IsString()) return false;
    const char* s = state.GetText();
    if (!strcmp(s, "succeeded")) return true;
    if (!strcmp(s, "pending")) {
        waitMs = kLTwitterPendingMs;
        return true;
    }
    if (!strcmp(s, "in_progress")) {
        if (!LTwitterCheckAfter(info, waitMs)) return false;
        // Still working: a wait of 0 would read as done, so at least a second passes.
        if (waitMs < 1000) waitMs = 1000;
        return true;
    }
    // Any other state, "failed" among them, ends the caller's polling.
    return false;
}

// --- Login ---

bool LTwitterParseRedirectURIPath(const char* text, char* tokenOut, char* verifierOut)
{
    // Both outputs become empty strings before the first test, so an early return leaves them
    // readable. Each must have room for 260 bytes.
    tokenOut[0] = verifierOut[0] = 0;
    const size_t nameLength = strlen(kLTwitterScriptName);
    // The text starts at the script name, without the scheme. It has to be longer than the name
    // because the character after it is examined next.
    if (!text || strlen(text) <= nameLength || strncmp(text, kLTwitterScriptName, nameLength) != 0) return false;
    const char* p = text + nameLength;
    // One slash may stand between the name and the query. The name followed by
    // "/?oauth_token=abc&oauth_verifier=xyz" gives token "abc" and verifier "xyz".
    if (*p == '/') ++p;
    if (*p != '?') return false;
    LHashTable form;
    form.LoadHTTPStringUTF8(p + 1);
    const char* verifier = form.GetString("oauth_verifier", "");
    const char* token = form.GetString("oauth_token", "");
    // Both lengths are checked before either copy, so neither strcpy can run past 260 bytes and an
    // overlong value changes neither output.
    if (strlen(verifier) > 259 || strlen(token) > 259) return false;
    strcpy(verifierOut, verifier);
    strcpy(tokenOut, token);
    // Only the verifier has to be present. An empty token still returns true, and login catches it
    // by comparing with its own request token, which is never empty.
    return verifierOut[0] != 0;
}

// Blocks while the user approves the program on the web page, so it needs a job that can be
// stopped. A stop is returned as such without an error text; failures set one on the job.
LProcessResult LTwitterAuthLogin(LProcessInterface& job)
{
    LTwitterConfig config;
    if (!LTwitterRequireConfig(job, config)) return LProcessResultFailure;

    job.SetStatus("Obtaining request token", 0);
    LStringLongTemplate<char> url;
    LTwitterURL(url, config.apiHost, "/oauth/request_token?oauth_callback=");
    // Appended as it stands because it is encoded already; encoding it again would turn "%3A" into
    // "%253A".
    url.Append(kLTwitterCallback);
    LStringLongTemplate<char> reply;
    LProcessResult result;
    {
        LProcessInterfaceSubProcess nested(job, 0, 0.4);
        // There is no token before this step, so the request is signed with the consumer
        // credentials alone. The reply is a form string, not JSON, unless it reports an error.
        result = LTwitterPost(nested, config, "", "", url.GetBuffer(), nullptr, reply);
    }
    if (result != LProcessResultSuccess) {
        if (result == LProcessResultFailure)
            LTwitterSetErrorFromResponse(job, reply.GetBuffer(), "Couldn't obtain request token");
        return result;
    }

    job.SetStatus("Parsing request token", 0);
    char requestToken[260];
    char requestSecret[260];
    {
        LHashTable form;
        form.LoadHTTPStringUTF8(reply.GetBuffer());
        // OAuth 1.0a has the service confirm that it took the callback. Without that there would
        // be no redirect to wait for.
        if (strcmp(form.GetString("oauth_callback_confirmed", ""), "true") != 0) {
            job.SetError("Couldn't confirm callback");
            return LProcessResultFailure;
        }
        const char* token = form.GetString("oauth_token", "");
        const char* secret = form.GetString("oauth_token_secret", "");
        if (!token[0] || strlen(token) > 259 || strlen(secret) > 259) {
            job.SetError("Invalid request token");
            return LProcessResultFailure;
        }
        // The values come from the table, which ends with this block, while the request token and
        // secret are needed until the access token arrives. The length test above makes them fit.
        strcpy(requestToken, token);
        strcpy(requestSecret, secret);
    }
    if (job.IsToStop()) return LProcessResultStopped;
    job.SetProgress(0.5);

    char verifier[260];
    {
        LURISchemeHandlerScope scope;
        // Registered before the page opens, so that a quick redirect already finds a receiver.
        if (!scope.Register(kLTwitterScriptName)) {
            job.SetError("Couldn't authorize application.");
            return LProcessResultFailure;
        }
        LStringLongTemplate<char> page;
        LTwitterURL(page, config.apiHost, "/oauth/authenticate?oauth_token=");
        LOAuthURIEncodeAppend(page, requestToken, strlen(requestToken));
        // Loaded once into a local, so the null test and the call use the same pointer even if
        // another thread swaps the opener in between.
        const LTwitterWebPageOpener opener = gLTwitterOpener.load();
        if (!opener || !opener(page.GetBuffer())) {
            job.SetError("Couldn't authorize application.");
            return LProcessResultFailure;
        }
        result = scope.WaitForInvocation(job, nullptr);
        if (result == LProcessResultStopped) return result;
        if (result != LProcessResultSuccess) {
            job.SetError("Couldn't authorize application.");
            return LProcessResultFailure;
        }
        // Only the approval of the token this login asked for counts.
        char token[260];
        // A redirect that belongs to another login, such as one started earlier, ends this one
        // with an error; it doesn't go back to waiting.
        if (!LTwitterParseRedirectURIPath(scope.text.GetBuffer(), token, verifier) || strcmp(token, requestToken)) {
            job.SetError("Couldn't parse authorization request token from response.");
            return LProcessResultFailure;
        }
    }

    job.SetStatus("Obtaining access token", 0);
    // The verifier travels in the body, which makes this the one LTwitterPost call with body
    // parameters to sign.
    LStringLongTemplate<char> parameters("oauth_verifier=");
    LOAuthURIEncodeAppend(parameters, verifier, strlen(verifier));
    LTwitterURL(url, config.apiHost, "/oauth/access_token");
    {
        LProcessInterfaceSubProcess nested(job, 0.5, 0.4);
        // Signed with the request token pair, which has served its purpose once the access token
        // is there. The reply string is used again for the new answer.
        result = LTwitterPost(nested, config, requestToken, requestSecret, url.GetBuffer(), parameters.GetBuffer(),
                              reply);
    }
    if (result != LProcessResultSuccess) {
        if (result == LProcessResultFailure)
            LTwitterSetErrorFromResponse(job, reply.GetBuffer(), "Couldn't obtain access token");
        return result;
    }

    job.SetStatus("Parsing access token", 0);
    LHashTable form;
    form.LoadHTTPStringUTF8(reply.GetBuffer());
    const char* token = form.GetString("oauth_token", "");
    const char* secret = form.GetString("oauth_token_secret", "");
    // Here the secret must not be empty either, because LTwitterReadTokens takes a pair with an
    // empty half for no login at all.
    if (!token[0] || !secret[0] || strlen(token) > 259 || strlen(secret) > 259) {
        job.SetError("Invalid access token or secret");
        return LProcessResultFailure;
    }
    job.SetProgress(1.0);
    // Section and names must match those in LTwitterReadTokens. If the token can't be stored, the
    // secret isn't tried.
    if (!LUserSettingSetPassword(kLTwitterAuthSection, "AccessToken", token) ||
        !LUserSettingSetPassword(kLTwitterAuthSection, "AccessTokenSecret", secret)) {
        job.SetError("Couldn't store access token");
        return LProcessResultFailure;
    }
    return LProcessResultSuccess;
}

// Renews nothing: it asks the service whether the stored pair is still accepted and passes on the
// result of that request. The reply's content isn't looked at, and the stored tokens stay as they
// are.
LProcessResult LTwitterAuthRefresh(LProcessInterface& job)
{
    LTwitterConfig config;
    char token[260], secret[260];
    // Without credentials the share command logs in, and the login words the reason.
    if (!LTwitterReadConfig(config) || !LTwitterReadTokens(token, secret)) return LProcessResultFailure;
    LStringLongTemplate<char> url;
    LTwitterURL(url, config.apiHost, "/1.1/account/verify_credentials.json");
    LStringLongTemplate<char> reply;
    return LTwitterGet(job, config, token, secret, url.GetBuffer(), reply);
}

// --- Status ---

LProcessResult LTwitterPostTweet(LProcessInterface& job, const char* text, const LStringListTemplate<char>& mediaIds)
{
    LTwitterConfig config;
    if (!LTwitterRequireConfig(job, config)) return LProcessResultFailure;
    // The result of reading the tokens is dropped. A missing one is passed on as an empty string,
    // and the job's error then comes from the failed request.
    char token[260], secret[260];
    (void)LTwitterReadTokens(token, secret);
    LStringLongTemplate<char> url;
    LTwitterURL(url, config.apiHost, "/1.1/statuses/update.json?status=");
    // Status text goes into the query, so it is encoded in full; null counts as empty text.
    LOAuthURIEncodeAppend(url, text ? text : "", text ? strlen(text) : 0);
    if (mediaIds.GetCount() > 0) {
        url.Append("&media_ids=");
        for (uint64_t i = 0; i < mediaIds.GetCount(); ++i) {
            // The comma between ids is written in encoded form: ids 12 and 34 become
            // "&media_ids=12%2C34". Without ids the parameter is left out altogether.
            if (i > 0) url.Append("%2C");
            if (!LTwitterEncodeValue(url, mediaIds[i])) {
                job.SetError("Couldn't post status update");
                return LProcessResultFailure;
            }
        }
    }
    job.SetStatus("Posting status update", 0);
    LStringLongTemplate<char> reply;
    const LProcessResult result = LTwitterPost(job, config, token, secret, url.GetBuffer(), nullptr, reply);
    if (result == LProcessResultFailure)
        LTwitterSetErrorFromResponse(job, reply.GetBuffer(), "Couldn't post status update");
    return result;
}

// --- Media ---

const char* LTwitterGetMediaCategory(const LTwitterMediaFile& mediaFile)
{
    // The MIME type decides first, and the extension counts only when the type has no "image" in
    // it. Its letter case doesn't matter. Whatever fits neither test is announced as video.
    if (strstr(mediaFile.mimeType, "image")) return "tweet_image";
    char extension[260];
    if (LFile::_GetFileExtensionFromPath(extension, mediaFile.path) >= 0 && !strcasecmp(extension, ".gif"))
        return "tweet_gif";
    return "tweet_video";
}

// The APPEND pieces of the open file.
static LProcessResult LTwitterMediaAppend(LProcessInterface& job, const LTwitterConfig& config, const char* token,
                                          const char* secret, LReadFileBuffered& file, uint64_t size,
                                          const char* mediaId)
{
    LStringLongTemplate<char> url;
    LTwitterURL(url, config.uploadHost, "/1.1/media/upload.json");
    LVector<unsigned char> piece;
    // One buffer serves all pieces, sized for the largest: the whole file if it is smaller than a
    // piece. For an empty file the capacity is 0, the loop below doesn't run, and no APPEND is
    // sent.
    const uint64_t pieceCapacity = size < kLTwitterMediaPieceSize ? size : kLTwitterMediaPieceSize;
    if (!piece.SetSizeLarge(pieceCapacity) && pieceCapacity > 0) {
        job.SetError("Couldn't read media file");
        return LProcessResultFailure;
    }
    uint64_t index = 0;
    // A file of two and a half pieces gives segments 0, 1 and 2, the last with half the length. As
    // offset stays below size here, the subtraction for the length can't wrap and the division for
    // the progress has no zero divisor.
    for (uint64_t offset = 0; offset < size; offset += kLTwitterMediaPieceSize, ++index) {
        const uint64_t length = size - offset < kLTwitterMediaPieceSize ? size - offset : kLTwitterMediaPieceSize;
        // A short read means the file no longer matches the size announced as total_bytes in INIT,
        // so the upload ends here.
        if (file.Read(piece.data, length) != length) {
            job.SetError("Couldn't read media file");
            return LProcessResultFailure;
        }
        // Multipart fields aren't part of an OAuth 1.0 signature, so just the method and URL are
        // signed, anew for each piece.
        LStringLongTemplate<char> header;
        if (!LTwitterSign(header, config, token, secret, "POST", url.GetBuffer(), nullptr)) {
            job.SetError("Couldn't upload media");
            return LProcessResultFailure;
        }
        char segment[32];
        snprintf(segment, sizeof segment, "%llu", (unsigned long long)index);
        LHTTPPostFormData parts[4];
        parts[0].name = "command";
        parts[0].value = "APPEND";
        parts[1].name = "media_id";
        parts[1].value = mediaId;
        parts[2].name = "segment_index";
        parts[2].value = segment;
        parts[3].name = "media";
        parts[3].block = piece.data;
        // The piece is binary and may contain zero bytes, so its length is given explicitly.
        parts[3].blockLength = length;
        parts[3].contentType = "application/octet-stream";
        LStringLongTemplate<char> reply;
        LOAuthErrorCode code = kLOAuthErrorNone;
        // Start and share of the progress follow the bytes: the second of four equal pieces covers
        // 0.25 to 0.5 of the job passed in.
        LProcessInterfaceSubProcess nested(job, double(offset) / double(size), double(length) / double(size));
        const LProcessResult result =
            LOAuthHTTPPostMultipartForm(nested, url.GetBuffer(), header.GetBuffer(), parts, 4, &reply, code);
        if (result == LProcessResultFailure)
            LTwitterSetErrorFromResponse(job, reply.GetBuffer(), "Couldn't upload media");
        if (result != LProcessResultSuccess) return result;
    }
    return LProcessResultSuccess;
}

// Needs room for 260 bytes in mediaIdOut. The id is written right after INIT, so it may be filled
// even when a later step fails; only a success result makes it usable in a post.
LProcessResult LTwitterMediaFileUpload(LProcessInterface& job, char* mediaIdOut, const LTwitterMediaFile& mediaFile)
{
    mediaIdOut[0] = 0;
    LTwitterConfig config;
    if (!LTwitterRequireConfig(job, config)) return LProcessResultFailure;
    LReadFileBuffered file;
    uint64_t size = 0;
    if (!file.Open(mediaFile.path, 5000) || !file.GetSize64(size)) {
        job.SetError("Couldn't open media file");
        return LProcessResultFailure;
    }
    char token[260], secret[260];
    (void)LTwitterReadTokens(token, secret);

    // INIT
    job.SetStatus("Initializing media upload", 0);
    LStringLongTemplate<char> url;
    LTwitterURL(url, config.uploadHost, "/1.1/media/upload.json?command=INIT&media_type=");
    if (!LTwitterEncodeValue(url, mediaFile.mimeType)) {
        job.SetError("Couldn't initialize media upload");
        return LProcessResultFailure;
    }
    // The size declared here is what the APPEND loop has to deliver, and both take it from the
    // same variable. The category names contain nothing that needs encoding.
    url.tsprintfappend("&media_category=%s&total_bytes=%llu", LTwitterGetMediaCategory(mediaFile),
                       (unsigned long long)size);
    LStringLongTemplate<char> reply;
    LProcessResult result;
    {
        LProcessInterfaceSubProcess nested(job, 0, 0.1);
        result = LTwitterPost(nested, config, token, secret, url.GetBuffer(), nullptr, reply);
    }
    if (result == LProcessResultFailure)
        LTwitterSetErrorFromResponse(job, reply.GetBuffer(), "Couldn't initialize media upload");
    if (result != LProcessResultSuccess) return result;
    {
        LJSONValueNamedTemplate<char> root;
        const LJSONValueTemplate<char>* id = nullptr;
        // The id is read in its text form, since a JSON number held as a double is exact only up
        // to 2^53. The pointer refers into root and must not outlive this block.
        if (LTwitterParseJSON(root, reply.GetBuffer())) id = &root.GetMember("media_id_string");
        // An id that would not fit its buffer is refused rather than cut.
        if (!id || !id->IsString() || id->text.length == 0 || id->text.length > 259) {
            job.SetError("Couldn't parse response when initializing media upload");
            return LProcessResultFailure;
        }
        strcpy(mediaIdOut, id->GetText());
    }
    // Encoding can't fail on length, as the id has just passed the same limit of 259.
    LStringLongTemplate<char> encodedId;
    (void)LTwitterEncodeValue(encodedId, mediaIdOut);

    // APPEND
    job.SetStatus("Uploading media", 0);
    {
        // INIT takes the progress from 0 to 0.1, the pieces go on to 0.9, and FINALIZE ends at
        // 0.92.
        LProcessInterfaceSubProcess nested(job, 0.1, 0.8);
        result = LTwitterMediaAppend(nested, config, token, secret, file, size, encodedId.GetBuffer());
    }
    if (result != LProcessResultSuccess) return result;

    // FINALIZE
    job.SetStatus("Finalizing media upload", 0);
    LTwitterURL(url, config.uploadHost, "/1.1/media/upload.json?command=FINALIZE&media_id=");
    url.Append(encodedId);
    {
        LProcessInterfaceSubProcess nested(job, 0.9, 0.02);
        result = LTwitterPost(nested, config, token, secret, url.GetBuffer(), nullptr, reply);
    }
    if (result == LProcessResultFailure)
        LTwitterSetErrorFromResponse(job, reply.GetBuffer(), "Couldn't finalize media upload");
    if (result != LProcessResultSuccess) return result;
    unsigned int waitMs = 0;
    if (!LTwitterMediaFileFinalizeResponseParse(reply.GetBuffer(), waitMs)) return LProcessResultFailure;
    // Media that needs no processing is finished here without a single STATUS request.
    if (waitMs == 0) {
        job.SetProgress(1.0);
        return LProcessResultSuccess;
    }

    // STATUS polls until the service has processed the media.
    job.SetStatus("Waiting for server confirmation", 0);
    // The number of polls isn't known in advance, so no fraction can be shown.
    job.SetProgressIndeterminateOn();
    LTwitterURL(url, config.uploadHost, "/1.1/media/upload.json?command=STATUS&media_id=");
    url.Append(encodedId);
    for (;;) {
        // The wait comes before the request: the first one is set by the FINALIZE reply, each
        // later one by the STATUS reply before it. With 5000 from FINALIZE, then "pending", then
        // "succeeded", the loop waits 5000 and 2500 ms and returns after the second request.
        if (job.ProcessWait(waitMs) == LProcessResultStopped) return LProcessResultStopped;
        result = LTwitterGet(job, config, token, secret, url.GetBuffer(), reply);
        if (result == LProcessResultFailure)
            LTwitterSetErrorFromResponse(job, reply.GetBuffer(), "Couldn't finalize media upload");
        if (result != LProcessResultSuccess) return result;
        if (job.IsToStop()) return LProcessResultStopped;
        if (!LTwitterMediaFileStatusResponseParse(reply.GetBuffer(), waitMs)) return LProcessResultFailure;
        if (waitMs == 0) {
            job.SetProgressIndeterminateOff();
            return LProcessResultSuccess;
        }
    }
}

// The ids must exist before the status can name them, so all files are uploaded first. If one
// fails or the job is stopped, nothing is posted.
LProcessResult LTwitterPostTweetWithMedia(LProcessInterface& job, const char* text,
                                          const LList<LTwitterMediaFile>& mediaFiles)
{
    // Tested up front so that a missing configuration is reported before any upload begins. The
    // values aren't passed on; the upload and the post read the settings themselves.
    LTwitterConfig config;
    if (!LTwitterRequireConfig(job, config)) return LProcessResultFailure;
    LStringListTemplate<char> ids;
    const uint64_t count = mediaFiles.GetCount();
    if (count > 0) {
        job.SetStatus("Uploading media file(s)", 0);
        LProcessInterfaceSubProcess all(job, 0, 0.9);
        uint64_t index = 0;
        for (const LTwitterMediaFile* f = mediaFiles.head; f; f = f->next, ++index) {
            // Files share the progress equally, whatever their size: of three, the second covers
            // 0.3 to 0.6 of the whole job, as the uploads together have 0.9 of it.
            LProcessInterfaceSubProcess one(all, double(index) / double(count), 1.0 / double(count));
            char id[260];
            const LProcessResult result = LTwitterMediaFileUpload(one, id, *f);
            if (result != LProcessResultSuccess) return result;
            ids.Add(id);
        }
    }
    job.SetStatus("Posting Tweet", 0);
    LProcessInterfaceSubProcess nested(job, 0.9, 0.1);
    return LTwitterPostTweet(nested, text, ids);
}
