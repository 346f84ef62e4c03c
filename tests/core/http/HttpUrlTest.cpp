#include "core/http/HttpUrl.h"
#include "tests/support/messageOf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
using Core::HttpUrl;
using testing::HasSubstr;
using testing::Not;

TEST(HttpUrl, IsToldFromPathsByItsScheme)
{
    EXPECT_TRUE(HttpUrl::isUrl("http://example.org"));
    EXPECT_TRUE(HttpUrl::isUrl("HTTPS://example.org/a"));
    EXPECT_FALSE(HttpUrl::isUrl("ftp://example.org"));
    EXPECT_FALSE(HttpUrl::isUrl("/http://example.org"));
    EXPECT_FALSE(HttpUrl::isUrl("http:/example.org"));
    EXPECT_FALSE(HttpUrl::isUrl("C:\\data"));
    EXPECT_FALSE(HttpUrl::isUrl(""));
}

TEST(HttpUrl, AddressHasNoCredentialsAndNoFragment)
{
    const HttpUrl url("HTTPS://me:pass%40word@Example.ORG/a/b?x=1#top");

    EXPECT_EQ(url.address(), "https://example.org:443/a/b?x=1");
    EXPECT_EQ(url.user(), "me");
    EXPECT_EQ(url.password(), "pass@word");
    EXPECT_TRUE(url.isSecure());
}

TEST(HttpUrl, ShownHasNothingSecret)
{
    EXPECT_EQ(
        HttpUrl("https://me:secret@example.org/a?X-Sig=abc&versionId=3&token").shown(),
        "https://***@example.org/a?X-Sig=***&versionId=***&***"
    );
    EXPECT_EQ(HttpUrl("http://example.org:8080/a%20b").shown(), "http://example.org:8080/a%20b");
    EXPECT_EQ(HttpUrl("http://example.org:80").shown(), "http://example.org/");
    EXPECT_EQ(HttpUrl("http://example.org/?").shown(), "http://example.org/");
}

TEST(HttpUrl, OriginIsSchemeHostAndPort)
{
    EXPECT_EQ(HttpUrl("http://a.b/c").origin(), "http://a.b:80");
    EXPECT_EQ(HttpUrl("https://A.b/c").origin(), "https://a.b:443");
    EXPECT_EQ(HttpUrl("http://[::1]:81/").origin(), "http://[::1]:81");
}

TEST(HttpUrl, FilesLieBelowItsPathAndKeepItsQuery)
{
    EXPECT_EQ(
        HttpUrl("https://h/set?sig=1").file("ept-data/0-0-0-0.laz").address(),
        "https://h:443/set/ept-data/0-0-0-0.laz?sig=1"
    );
    EXPECT_EQ(HttpUrl("https://h/set/").file("a b#?%.bin").address(), "https://h:443/set/a%20b%23%3F%25.bin");
    EXPECT_EQ(HttpUrl("https://h").file("x").address(), "https://h:443/x");
}

TEST(HttpUrl, FolderAndLastStepTakeAPathApart)
{
    const HttpUrl url("https://h/a/b%20c/d.laz?q=1");

    EXPECT_EQ(url.lastStep(), "d.laz");
    EXPECT_EQ(url.folder().address(), "https://h:443/a/b%20c/?q=1");
    EXPECT_EQ(url.folder().lastStep(), "b c");
    EXPECT_EQ(HttpUrl("https://h").lastStep(), "");
    EXPECT_EQ(HttpUrl("https://h").folder().address(), "https://h:443/");
}

TEST(HttpUrl, CharactersThatNeedItAreEncodedAndEncodedOnesStay)
{
    EXPECT_EQ(HttpUrl("http://h/a b/%41/\xC3\xA4").address(), "http://h:80/a%20b/%41/%C3%A4");
}

TEST(HttpUrl, WhatIsNoAddressIsAnErrorWithoutItsSecrets)
{
    const auto failure = [](const std::string& text)
    { return messageOf<std::runtime_error>([&] { HttpUrl url(text); }); };

    EXPECT_THAT(failure("ftp://h/a"), HasSubstr("not a web address: ftp://h/a: expected http://HOST/PATH"));
    EXPECT_THAT(failure("http:///a"), HasSubstr("no host"));
    EXPECT_THAT(failure("http://h o/a"), HasSubstr("no host"));
    EXPECT_THAT(failure("http://h:0/a"), HasSubstr("port"));
    EXPECT_THAT(failure("http://h:65536/"), HasSubstr("port"));
    EXPECT_THAT(failure("http://h:80x/"), HasSubstr("port"));
    EXPECT_THAT(failure("http://h/\r\nX: y"), HasSubstr("control characters"));
    EXPECT_THAT(failure("http://h/" + std::string(9000, 'a')), HasSubstr("more than 8192"));
    EXPECT_THAT(failure("http://me:secret@h:x/?sig=secret"), Not(HasSubstr("secret")));
}
}  // namespace
