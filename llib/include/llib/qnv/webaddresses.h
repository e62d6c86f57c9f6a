// The maker's web addresses: each server kind has a host held in the settings ("WebHosts"),
// with a built-in default; paths and query texts are the callers'. Pages are https addresses.
#pragma once

#include <cstddef>

enum LQNVHost : int {
    kLQNVHostMainWeb = 0,    // the web site
    kLQNVHostSecondWeb,      // the second web site
    kLQNVHostHelp,           // online help pages
    kLQNVHostVersion,        // version information
    kLQNVHostComponents,     // component downloads
    kLQNVHostCrashUpload,    // crash reports
    kLQNVHostClipart,        // the clipart library
    kLQNVHostSearch,         // search
    kLQNVHostForum,          // the forum
    kLQNVHostFacebook,       // the maker's page on Facebook (host and path)
    kLQNVHostTwitter,        // the maker's page on Twitter (host and path)
    kLQNVHostAndroidStore,   // the app-store page of the Android edition (host and path)
    kLQNVHostFacebookShare,  // the social network's share dialog
    kLQNVHostTwitterShare,   // the micro-blogging network's status page
    kLQNVHostLinkedInShare,  // the professional network's share page
    kLQNVHostCount
};

// The setting name of a kind ("MainWeb", ...); "" for an unknown kind.
const char* LQNVHostSettingName(LQNVHost kind);

// The host of a kind into out (260 bytes): the setting when it is a plain host name (letters,
// digits, ".", "-", an optional ":port", and for the page kinds a path of the same characters
// and "/"), else the default. "" for an unknown kind.
void LQNVGetHost(LQNVHost kind, char* out);

// host + path, no scheme, into out of size bytes; false (out "") when it does not fit.
bool LQNVMakeHostPath(char* out, size_t size, LQNVHost kind, const char* path);

// "https://" + host + path + query into out of size bytes; false (out "") when it does not fit.
bool LQNVMakeWebAddress(char* out, size_t size, LQNVHost kind, const char* path, const char* query);
