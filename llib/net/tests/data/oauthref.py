#!/usr/bin/env python3
"""Reference OAuth 1.0a signatures from python3-oauthlib for the signer's tests.

Usage: oauthref.py (METHOD URL PARAMS KEY SECRET TOKEN TOKEN_SECRET NONCE TIMESTAMP)...
PARAMS is a form-encoded text ("" to sign the URL's query instead). Prints, per case, the
signature base string and the percent-encoded signature, one line each.
"""
import sys
import warnings
from urllib.parse import parse_qsl, urlsplit

from oauthlib.oauth1.rfc5849 import signature, utils

warnings.simplefilter("ignore")
args = sys.argv[1:]
for i in range(0, len(args), 9):
    method, uri, params, key, secret, token, token_secret, nonce, stamp = args[i:i + 9]
    protocol = [("oauth_consumer_key", key), ("oauth_nonce", nonce), ("oauth_signature_method", "HMAC-SHA1"),
                ("oauth_timestamp", stamp), ("oauth_token", token), ("oauth_version", "1.0")]
    header = "OAuth " + ", ".join('%s="%s"' % (k, utils.escape(v)) for k, v in protocol)
    collected = signature.collect_parameters(headers={"Authorization": header}, exclude_oauth_signature=True)
    collected += parse_qsl(params if params else urlsplit(uri).query, keep_blank_values=True)
    base = signature.signature_base_string(method, signature.base_string_uri(uri),
                                           signature.normalize_parameters(collected))
    print(base)
    print(utils.escape(signature.sign_hmac_sha1(base, secret, token_secret)))
