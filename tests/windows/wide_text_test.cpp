/*
 * Checks the conversions between UTF-16 and UTF-8 in both directions: valid text survives
 * unchanged, and malformed input becomes U+FFFD instead of failing the call or being dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/wide_text.h"

TEST(Utf8FromWide, KeepsEveryValidTextAndReplacesLoneSurrogates)
{
    struct Case {
        const char* name;
        std::wstring wide;
        std::string want;
    };
    const Case cases[] = {
        {"empty", L"", ""},
        {"ASCII option", L"--snapshot", "--snapshot"},
        {"two-byte letters", L"b\u00e4r", "b\xc3\xa4r"},
        {"three-byte letters", L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"a pair: U+1F600", std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00)}, "a\xf0\x9f\x98\x80"},
        {"high surrogate alone at the end", std::wstring{L'x', wchar_t(0xD83D)}, "x\xef\xbf\xbd"},
        {"low surrogate alone", std::wstring{wchar_t(0xDE00), L'y'}, "\xef\xbf\xbdy"},
        {"two highs: each replaced, the second still pairs",
         std::wstring{wchar_t(0xD83D), wchar_t(0xD83D), wchar_t(0xDE00)}, "\xef\xbf\xbd\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_from_wide(c.wide), c.want);
    }
}

TEST(WideFromUtf8, RoundTripsValidTextAndReplacesBadBytes)
{
    for (const std::wstring& text : {std::wstring(L"plain"), std::wstring(L"\u00e4\u65e5"),
                                    std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}}) {
        EXPECT_EQ(wide_from_utf8(utf8_from_wide(text)), text);
    }
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring want;
    };
    // Each bad byte gets its own U+FFFD, even in a sequence that starts well: E6 97 cut short
    // gives two, not one. The first literal is split because \x80b would be read as a single
    // escape.
    const Case cases[] = {
        {"stray continuation byte", "a\x80" "b", L"a\uFFFDb"},
        {"overlong slash", "\xc0\xaf", L"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"cut short at the end", "z\xe6\x97", L"z\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wide_from_utf8(c.utf8), c.want);
    }
}
