#include "core/http/HttpUrl.h"
#include "tests/core/http/HttpClientFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

// What servers do wrong. Each ends within the limits, in one line that names the address and what was
// expected.
namespace
{
using namespace std::chrono_literals;
using Core::Extent;
using Core::HttpClient;
using Core::HttpUrl;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using Connection = HttpTestServer::Connection;
using Request = HttpTestServer::Request;

constexpr std::size_t kSize = 200'000;

class HttpMisbehaviourTest : public testing::Test
{
protected:
    std::string openingFailure(const std::string& url) const
    {
        return messageOf<std::runtime_error>([&] { HttpClient::open(client, HttpUrl(url)); });
    }

    /// The failure of a read of 1000 bytes at 100000, of a file that is opened without trouble.
    std::string readingFailure(const HttpTestServer::Handler& misbehave) const
    {
        HttpTestServer server(
            [&](const Request& request, Connection& connection)
            {
                if (request.number == 0)
                {
                    HttpTestServer::serve(request, connection, bytes);
                }
                else
                {
                    misbehave(request, connection);
                }
            }
        );
        const auto source = HttpClient::open(client, HttpUrl(server.url("/a.bin")));
        const auto begin = std::chrono::steady_clock::now();
        std::string text = messageOf<std::runtime_error>([&] { readPart(*source, 100'000, 1000); });
        EXPECT_LT(std::chrono::steady_clock::now() - begin, client->options().totalTimeout + 1s);
        EXPECT_THAT(
            text, StartsWith("Error: cannot read 1000 bytes at 100000 of " + server.url("/a.bin") + ": ")
        );
        EXPECT_THAT(text, Not(HasSubstr("\n")));
        numRequests = server.numRequests();
        return text;
    }

    std::string answer(const std::string& range, std::size_t count) const
    {
        return "HTTP/1.1 206 Partial\r\nETag: \"1\"\r\nContent-Range: bytes " + range +
               "\r\nContent-Length: " + std::to_string(count) + "\r\n\r\n" + bytes.substr(100'000, count);
    }

    const std::string bytes = patternBytes(kSize);
    std::shared_ptr<const HttpClient> client = makeClient();
    mutable std::size_t numRequests = 0;
};

TEST_F(HttpMisbehaviourTest, AFileThatIsNotThereIsAskedForOnce)
{
    HttpTestServer server(HttpTestServer::files({}));

    EXPECT_EQ(
        openingFailure(server.url("/a.bin")),
        "Error: cannot open " + server.url("/a.bin") + ": the server answers 404 (not found)"
    );
    EXPECT_EQ(server.numRequests(), 1U);
}

TEST_F(HttpMisbehaviourTest, AForbiddenFileIsAskedForOnceAndNamedWithoutSecrets)
{
    HttpTestServer server([](const Request&, Connection& connection) { connection.respond(403, "", "no"); });

    const std::string text =
        openingFailure("http://me:secret@127.0.0.1:" + std::to_string(server.port()) + "/a.bin?sig=secret");

    EXPECT_EQ(
        text,
        "Error: cannot open http://***@127.0.0.1:" + std::to_string(server.port()) +
            "/a.bin?sig=***: the server answers 403 (forbidden)"
    );
    EXPECT_EQ(server.numRequests(), 1U);
}

TEST_F(HttpMisbehaviourTest, ErrorsOfTheServerMayPass)
{
    HttpTestServer server(
        [&](const Request& request, Connection& connection)
        {
            if (request.number < 2)
            {
                connection.respond(503, "", "later");
            }
            else
            {
                HttpTestServer::serve(request, connection, bytes);
            }
        }
    );

    EXPECT_EQ(HttpClient::open(client, HttpUrl(server.url("/a.bin")))->size(), kSize);
    EXPECT_EQ(server.numRequests(), 3U);
}

TEST_F(HttpMisbehaviourTest, ErrorsThatStayEndAfterSoManyAttempts)
{
    EXPECT_THAT(
        readingFailure([](const Request&, Connection& connection) { connection.respond(500, "", "oh"); }),
        HasSubstr("the server answers 500 (an error of the server), after 3 attempts")
    );
    EXPECT_EQ(numRequests, 4U);
}

TEST_F(HttpMisbehaviourTest, PausesThatTheServerWishesForAreKept)
{
    std::chrono::steady_clock::time_point refused;
    std::chrono::steady_clock::duration pause{};
    HttpTestServer server(
        [&](const Request& request, Connection& connection)
        {
            if (request.number == 0)
            {
                refused = std::chrono::steady_clock::now();
                connection.respond(429, "Retry-After: 1\r\n", "slowly");
            }
            else
            {
                pause = std::chrono::steady_clock::now() - refused;
                HttpTestServer::serve(request, connection, bytes);
            }
        }
    );

    EXPECT_EQ(HttpClient::open(client, HttpUrl(server.url("/a.bin")))->size(), kSize);
    EXPECT_GE(pause, 1s);
}

TEST_F(HttpMisbehaviourTest, APauseBeyondTheLimitIsNotWaitedFor)
{
    const auto begin = std::chrono::steady_clock::now();

    EXPECT_THAT(
        readingFailure([](const Request&, Connection& connection)
                       { connection.respond(503, "Retry-After: 999999999\r\n", ""); }),
        HasSubstr("too short for another")
    );

    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
}

TEST_F(HttpMisbehaviourTest, WholeFilesInsteadOfRangesAreRefusedUnlessTheyAreSmall)
{
    const std::string large = patternBytes((std::size_t{4} << 20U) + 1);
    const auto sendWhole = [](const std::string& file)
    {
        return [&file](const Request&, Connection& connection)
        { connection.respond(200, "ETag: \"1\"\r\n", file); };
    };
    HttpTestServer small(sendWhole(bytes));
    HttpTestServer tooLarge(sendWhole(large));

    EXPECT_EQ(Core::readAll(*HttpClient::open(client, HttpUrl(small.url("/a.bin")))), bytes);
    EXPECT_THAT(
        openingFailure(tooLarge.url("/a.bin")),
        HasSubstr("the server ignores ranges, and the file has 4194305 bytes; expected a server that sends "
                  "ranges, or "
                  "at most 4194304 bytes")
    );
    EXPECT_EQ(tooLarge.numRequests(), 1U);
}

TEST_F(HttpMisbehaviourTest, AWholeFileOfUntoldLengthIsBounded)
{
    HttpTestServer endless(
        [&](const Request&, Connection& connection)
        {
            connection.send("HTTP/1.1 200 OK\r\n\r\n");
            while (connection.isOpen())
            {
                connection.send(bytes);
            }
        }
    );
    HttpTestServer short200(
        [&](const Request&, Connection& connection)
        {
            connection.send("HTTP/1.1 200 OK\r\n\r\n" + bytes);
            connection.close();
        }
    );

    EXPECT_THAT(
        openingFailure(endless.url("/a")), HasSubstr("more than the 4194304 bytes that it may without ranges")
    );
    EXPECT_EQ(Core::readAll(*HttpClient::open(client, HttpUrl(short200.url("/a")))), bytes);
}

TEST_F(HttpMisbehaviourTest, AWholeFileInTheMiddleIsAnError)
{
    EXPECT_THAT(
        readingFailure([&](const Request&, Connection& connection)
                       { connection.respond(200, "ETag: \"1\"\r\n", bytes); }),
        HasSubstr("the server sends the whole file instead of a range of it, expected 206 with bytes 100000 "
                  "to 100999")
    );
    EXPECT_EQ(numRequests, 2U);
}

TEST_F(HttpMisbehaviourTest, WrongRangesAreErrors)
{
    for (const std::string& range :
         {std::string("99999-100998/200000"),
          std::string("100000-100998/200000"),
          std::string("100000-101000/200000"),
          std::string("0-999/200000")})
    {
        EXPECT_THAT(
            readingFailure([&](const Request&, Connection& connection)
                           { connection.send(answer(range, 1000)); }),
            HasSubstr(", expected bytes 100000 to 100999")
        ) << range;
        EXPECT_EQ(numRequests, 2U);
    }
    for (const std::string& range : {std::string("what"), std::string("100000-100999"), std::string("5-4/9")})
    {
        EXPECT_THAT(
            readingFailure([&](const Request&, Connection& connection)
                           { connection.send(answer(range, 1000)); }),
            HasSubstr("the server does not say which bytes it sends")
        ) << range;
    }
}

TEST_F(HttpMisbehaviourTest, ALengthThatIsNotThatOfTheRangeIsAnError)
{
    EXPECT_THAT(
        readingFailure([&](const Request&, Connection& connection)
                       { connection.send(answer("100000-100999/200000", 999)); }),
        HasSubstr("the server announces 999 bytes, expected the 1000 of its range")
    );
}

TEST_F(HttpMisbehaviourTest, AHeadThatContradictsItselfIsAnError)
{
    EXPECT_THAT(
        readingFailure(
            [&](const Request&, Connection& connection)
            {
                connection.send(
                    "HTTP/1.1 206 Partial\r\nContent-Range: bytes 100000-100999/200000\r\n"
                    "Content-Range: bytes 0-999/200000\r\nContent-Length: 1000\r\n\r\n" +
                    bytes.substr(0, 1000)
                );
            }
        ),
        HasSubstr("contradicts itself")
    );
}

TEST_F(HttpMisbehaviourTest, CompressedContentIsAnError)
{
    EXPECT_THAT(
        readingFailure(
            [&](const Request&, Connection& connection)
            {
                connection.send(
                    "HTTP/1.1 206 Partial\r\nContent-Encoding: gzip\r\n"
                    "Content-Range: bytes 100000-100999/200000\r\nContent-Length: 1000\r\n\r\n" +
                    bytes.substr(0, 1000)
                );
            }
        ),
        HasSubstr("compressed content")
    );
}

TEST_F(HttpMisbehaviourTest, ShortBodiesAreTriedAgain)
{
    EXPECT_THAT(
        readingFailure(
            [&](const Request&, Connection& connection)
            {
                connection.send(answer("100000-100999/200000", 1000).substr(0, 600));
                connection.close();
            }
        ),
        HasSubstr("after 3 attempts")
    );
    EXPECT_EQ(numRequests, 4U);
}

TEST_F(HttpMisbehaviourTest, ABodyWithoutLengthThatIsLongerThanItsRangeIsAnError)
{
    EXPECT_THAT(
        readingFailure(
            [&](const Request&, Connection& connection)
            {
                connection.send(
                    "HTTP/1.1 206 Partial\r\nETag: \"1\"\r\nContent-Range: bytes "
                    "100000-100999/200000\r\n\r\n" +
                    bytes.substr(100'000, 2000)
                );
                connection.close();
            }
        ),
        HasSubstr("more than the 1000 bytes that it has announced")
    );
}

TEST_F(HttpMisbehaviourTest, ResetsAreTriedAgain)
{
    HttpTestServer server(
        [&](const Request& request, Connection& connection)
        {
            if (request.number % 2 == 0)
            {
                connection.reset();
            }
            else
            {
                HttpTestServer::serve(request, connection, bytes);
            }
        }
    );

    const auto source = HttpClient::open(client, HttpUrl(server.url("/a.bin")));
    EXPECT_EQ(readPart(*source, 100'000, 1000), bytes.substr(100'000, 1000));

    EXPECT_EQ(server.numRequests(), 4U);
}

TEST_F(HttpMisbehaviourTest, StallsEndAfterTheirTime)
{
    const auto begin = std::chrono::steady_clock::now();

    EXPECT_THAT(
        readingFailure(
            [&](const Request&, Connection& connection)
            {
                connection.send(answer("100000-100999/200000", 1000).substr(0, 300));
                connection.pause(20s);
            }
        ),
        HasSubstr("nothing has come for 0.4 s, after 3 attempts")
    );

    EXPECT_GE(std::chrono::steady_clock::now() - begin, 1200ms);
}

TEST_F(HttpMisbehaviourTest, ASlowDripEndsWithTheTimeOfARead)
{
    const auto begin = std::chrono::steady_clock::now();

    EXPECT_THAT(
        readingFailure(
            [&](const Request&, Connection& connection)
            {
                const std::string whole = answer("100000-100999/200000", 1000);
                connection.send(whole.substr(0, whole.size() - 900));
                for (const char byte : whole.substr(whole.size() - 900))
                {
                    connection.send({&byte, 1});
                    connection.pause(50ms);
                }
            }
        ),
        HasSubstr("not all of it has come within 3 s")
    );

    EXPECT_GE(std::chrono::steady_clock::now() - begin, 2900ms);
}

TEST_F(HttpMisbehaviourTest, RedirectLoopsEnd)
{
    HttpTestServer server([](const Request& request, Connection& connection)
                          { connection.respond(302, "Location: " + request.target + "x\r\n", ""); });

    EXPECT_THAT(openingFailure(server.url("/a")), HasSubstr("more than 5 redirects"));
    EXPECT_EQ(server.numRequests(), 6U);
}

TEST_F(HttpMisbehaviourTest, RedirectsThatLeadNowhereAreErrors)
{
    for (const std::string& location :
         {std::string("file:///etc/passwd"), std::string("ftp://h/a"), std::string("http://h:99999/")})
    {
        HttpTestServer server([&](const Request&, Connection& connection)
                              { connection.respond(302, "Location: " + location + "\r\n", ""); });
        EXPECT_THAT(openingFailure(server.url("/a")), HasSubstr("the server answers 302")) << location;
        EXPECT_EQ(server.numRequests(), 1U);
    }
    HttpTestServer silent([](const Request&, Connection& connection) { connection.respond(301, "", ""); });
    EXPECT_THAT(openingFailure(silent.url("/a")), HasSubstr("without saying where the file is"));
}

TEST_F(HttpMisbehaviourTest, CredentialsStayWithTheirHost)
{
    HttpTestServer other([&](const Request& request, Connection& connection)
                         { HttpTestServer::serve(request, connection, bytes); });
    HttpTestServer server(
        [&](const Request& request, Connection& connection)
        {
            const std::string target = request.target == "/a" ? "/b" : other.url("/c?sig=secret");
            connection.respond(302, "Location: " + target + "\r\n", "");
        }
    );
    Core::HttpOptions options = quickOptions();
    options.headers = {"Authorization: Bearer sesame", "X-Key: sesame"};
    client = makeClient(options);

    EXPECT_EQ(HttpClient::open(client, HttpUrl(server.url("/a")))->size(), kSize);

    ASSERT_EQ(server.numRequests(), 2U);
    EXPECT_EQ(server.requests()[1].headers.at("authorization"), "Bearer sesame");
    const auto headers = other.requests().front().headers;
    EXPECT_FALSE(headers.contains("authorization"));
    EXPECT_FALSE(headers.contains("x-key"));
}

TEST_F(HttpMisbehaviourTest, FilesThatWereMovedForGoodAreReadWhereTheyAre)
{
    HttpTestServer server(
        [&](const Request& request, Connection& connection)
        {
            if (request.target == "/old")
            {
                connection.respond(301, "Location: /new\r\n", "");
            }
            else
            {
                HttpTestServer::serve(request, connection, bytes);
            }
        }
    );

    const auto source = HttpClient::open(client, HttpUrl(server.url("/old")));
    EXPECT_EQ(readPart(*source, 100'000, 10), bytes.substr(100'000, 10));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[2].target, "/new");
}

TEST_F(HttpMisbehaviourTest, HugeHeadersAreRefused)
{
    EXPECT_THAT(
        readingFailure(
            [](const Request&, Connection& connection)
            {
                connection.send("HTTP/1.1 206 Partial\r\n");
                while (connection.isOpen())
                {
                    connection.send("X-Filler: " + std::string(1000, 'x') + "\r\n");
                }
            }
        ),
        HasSubstr("more than 65536 bytes of header")
    );
    EXPECT_EQ(numRequests, 2U);
}

TEST_F(HttpMisbehaviourTest, EndlessInterimResponsesAreRefused)
{
    EXPECT_THAT(
        readingFailure(
            [](const Request&, Connection& connection)
            {
                while (connection.isOpen())
                {
                    connection.send("HTTP/1.1 103 Early Hints\r\nX: y\r\n\r\n");
                }
            }
        ),
        HasSubstr("more than 65536 bytes of header")
    );
}

TEST_F(HttpMisbehaviourTest, WhatIsNoHttpIsAnError)
{
    EXPECT_THAT(
        readingFailure(
            [](const Request&, Connection& connection)
            {
                connection.send("220 welcome to a mail server\r\n");
                connection.close();
            }
        ),
        AllOf(HasSubstr("HTTP"), Not(HasSubstr("welcome")))
    );
}

TEST_F(HttpMisbehaviourTest, AServerThatDoesNotListenIsNamed)
{
    std::string url;
    {
        HttpTestServer gone(HttpTestServer::files({}));
        url = gone.url("/a.bin");
    }

    EXPECT_THAT(openingFailure(url), StartsWith("Error: cannot open " + url + ": "));
}

TEST_F(HttpMisbehaviourTest, ALargeBodyOfAnErrorIsNotRead)
{
    EXPECT_THAT(
        readingFailure(
            [&](const Request&, Connection& connection)
            {
                connection.send("HTTP/1.1 404 No\r\n\r\n");
                while (connection.isOpen())
                {
                    connection.send(bytes);
                }
            }
        ),
        HasSubstr("the server answers 404")
    );
}

TEST_F(HttpMisbehaviourTest, ManyFailuresAtOnceEndAll)
{
    HttpTestServer server(
        [&](const Request& request, Connection& connection)
        {
            if (request.number == 0)
            {
                HttpTestServer::serve(request, connection, bytes);
            }
            else
            {
                connection.reset();
            }
        }
    );
    const auto source = HttpClient::open(client, HttpUrl(server.url("/a.bin")));
    for (std::uint64_t i = 0; i < 20; ++i)
    {
        source->expect(70'000 + i * 5'000, 10);
    }

    for (std::uint64_t i = 0; i < 20; ++i)
    {
        EXPECT_THROW(readPart(*source, 70'000 + i * 5'000, 10), std::runtime_error);
    }
}
}  // namespace
