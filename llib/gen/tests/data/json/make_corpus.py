#!/usr/bin/env python3
# Writes the JSON corpus of the reader's tests: valid/NAME.json with the tree it must give in
# NAME.expect (the dump format of json_test.cpp), and invalid/NAME.json with the exact error
# text the job must receive in NAME.error (empty: failure without a message).
import os

here = os.path.dirname(os.path.abspath(__file__))

valid = {
    "object": (b'{"a": 1, "b": [true, false, null], "c": {"d": "x"}}',
               '{a:i:1,b:[true,false,null],c:{d:s:"x"}}'),
    "number_forms": (b'[0, 42, -5, 1e3, 2.5, 12abc, -0.125E+2]',
                     '[i:0,i:42,f:-5,f:1000,f:2.5,f:12,f:-12.5]'),
    "string_escapes": (rb'["a\"b", "\\", "\/", "\b\f\n\r\t", "\u00e9", "\u20ac", "\ud83d\ude00", "a\\", "\q"]',
                       r'[s:"a\x22b",s:"\x5c",s:"/",s:"\x08\x0c\x0a\x0d\x09",s:"\xc3\xa9",s:"\xe2\x82\xac",'
                       r's:"\xf0\x9f\x98\x80",s:"a\x5c",s:""]'),
    "lone_surrogates": (rb'["\ud83d", "\ude00x", "\u0000"]',
                        r'[s:"\xef\xbf\xbd",s:"\xef\xbf\xbdx",s:"\xef\xbf\xbd"]'),
    "top_level_number": (b'42\n', 'i:42'),
    "whitespace": (b'\n\t {"k" :\r\n "v" }\n', '{k:s:"v"}'),
    "lenient_close": (b'[1, 2}', '[i:1,i:2]'),
    "duplicate_member": (b'{"a":1,"a":2}', '{a:i:2}'),
    "raw_utf8": ('{"名前": "値"}'.encode(), r'{\xe5\x90\x8d\xe5\x89\x8d:s:"\xe5\x80\xa4"}'),
    "empty_containers": (b'{"a": [], "b": {}}', '{a:[],b:{}}'),
    "keyword_prefixes": (b'[trueish, nullx, falsey]', '[true,null,false]'),
    "trailing_comma": (b'[1,2,]', '[i:1,i:2]'),
    "big_integers": (b'[9223372036854775807, 99999999999999999999]',
                     '[i:9223372036854775807,i:9223372036854775807]'),
    "nested_256": (b'[' * 256 + b'1' + b']' * 256, '[' * 256 + 'i:1' + ']' * 256),
    "garbage_after_string": (b'{"a":"x"y, "b":2}', '{a:s:"x",b:i:2}'),
}

invalid = {
    "empty": (b'', 'Error near(1:0): Must be exactly one root value.'),
    "two_roots": (b'1 2', 'Error near(1:3): Must be exactly one root value.'),
    "bare_string": (b'"abc"', 'Error near(1:5): Must be exactly one root value.'),
    "unterminated_string": (b'["abc', "Error near(1:5): String isn't delimited by double quote."),
    "escaped_closing_quote": (b'["abc\\"]', "Error near(1:8): String isn't delimited by double quote."),
    "bad_unicode": (b'["\\u00g1"]', "Error near(1:9): Character isn't in range [0; F]"),
    "double_comma": (b'[1,,2]', 'Error near(1:3): '),
    "bad_token": (b'[abc]', 'Error near(1:4): Failed to parse value.'),
    "named_root": (b'"a": 1', ''),
    "too_deep": (b'[' * 257 + b']' * 257, 'Error near(1:257): Values are nested deeper than 256 levels.'),
    "long_name": (b'{"' + b'n' * 300 + b'": 1}', 'Error near(1:303): Member name is longer than 259 characters.'),
    "long_token": (b'[' + b'7' * 300 + b']', 'Error near(1:1): Value is longer than 259 characters.'),
    "control_bytes": (b'\x01\x02\x03', 'Error near(1:3): Must be exactly one root value.'),
    "multi_line": (b'{\r\n"a": [1,\n,2]}', 'Error near(3:0): '),
}

for folder, table, suffix in (("valid", valid, ".expect"), ("invalid", invalid, ".error")):
    os.makedirs(os.path.join(here, folder), exist_ok=True)
    for name, (data, expected) in table.items():
        with open(os.path.join(here, folder, name + ".json"), "wb") as f:
            f.write(data)
        with open(os.path.join(here, folder, name + suffix), "w", encoding="ascii") as f:
            f.write(expected)
