// The maker's pages by short name, the help pages by topic, and the installation's referral data.
#pragma once

#include "llib/gen/stringlong.h"

// "+name": the second web host's "/name.html"; any other name the main web host's (260 bytes).
void LGetQNVWebPageURL(char* out, const char* page);
// The online help page of topic; outside the beta with the tracking parameters, the days since
// the install and the run count (kLTrackedURLSize bytes).
void LHelpGetOnlineHelpPageURL(char* out, const char* topic, bool beta);
// "file://" + the local help file of topic when there is one, else the online page
// (kLTrackedURLSize bytes).
void LHelpGetHelpPageFilePath(char* out, const char* topic);
// "Software"/"RefData", every byte URI-encoded, into out; true when it is not empty.
[[nodiscard]] bool LQNVRefDataGetURIEncoded(LStringLongTemplate<char>& out);
