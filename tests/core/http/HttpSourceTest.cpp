#include "core/http/HttpSource.h"
#include "core/http/HttpUrl.h"
#include "tests/core/http/HttpClientFixture.h"
#include "tests/support/ThreadSignals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using Core::ByteRange;
using Core::Extent;
using Core::HttpClient;
using Core::HttpUrl;
using testing::HasSubstr;

constexpr std::size_t kSize = 300'000;

class HttpSourceTest : public testing::Test
{
protected:
    std::unique_ptr<const Core::ByteSource> open(const std::string& url, Extent extent = Extent::Parts) const
    {
        return HttpClient::open(client, HttpUrl(url), extent);
    }

    /// A handler that answers the first request, and others once they may be.
    HttpTestServer::Handler answeringOpenings(const std::atomic<bool>& mayAnswer) const
    {
        return
            [this, &mayAnswer](const HttpTestServer::Request& request, HttpTestServer::Connection& connection)
        {
            while (request.number > 0 && !mayAnswer && connection.isOpen())
            {
                connection.pause(5ms);
            }
            HttpTestServer::serve(request, connection, bytes);
        };
    }

    const std::string bytes = patternBytes(kSize);
    std::shared_ptr<const HttpClient> client = makeClient(patientOptions());
};

TEST_F(HttpSourceTest, SizeAndFirstBytesComeWithTheOpening)
{
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));

    const auto source = open(server.url("/a.bin"));
    EXPECT_EQ(source->size(), kSize);
    EXPECT_EQ(readPart(*source, 100, 5000), bytes.substr(100, 5000));

    EXPECT_EQ(source->name(), server.url("/a.bin"));
    EXPECT_EQ(server.numRequests(), 1U);
}

TEST_F(HttpSourceTest, PartsAreReadByOneRequestEach)
{
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));

    const auto source = open(server.url("/a.bin"));
    EXPECT_EQ(readPart(*source, 200'000, 5000), bytes.substr(200'000, 5000));
    EXPECT_EQ(readPart(*source, kSize - 1, 1), bytes.substr(kSize - 1));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[1].headers.at("range"), "bytes=200000-204999");
    EXPECT_EQ(requests[2].headers.at("range"), "bytes=299999-299999");
    EXPECT_EQ(requests[1].headers.at("accept-encoding"), "identity");
    EXPECT_EQ(server.numConnections(), 1U);
}

TEST_F(HttpSourceTest, AFileThatIsReadAsAWholeNeedsOneRequest)
{
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));

    EXPECT_EQ(Core::readAll(*open(server.url("/a.bin"), Extent::Whole)), bytes);

    EXPECT_EQ(server.numRequests(), 1U);
}

TEST_F(HttpSourceTest, AnEmptyFileHasNoBytes)
{
    HttpTestServer server(HttpTestServer::files({{"/a.bin", ""}}));

    EXPECT_EQ(open(server.url("/a.bin"))->size(), 0U);
}

TEST_F(HttpSourceTest, RangesThatLieTogetherBecomeOneRequest)
{
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));
    const auto source = open(server.url("/a.bin"));
    std::string first(1000, '\0');
    std::string second(2000, '\0');
    std::string far(10, '\0');
    const std::array<ByteRange, 3> ranges{
        ByteRange{102'000, std::as_writable_bytes(std::span(second))},
        ByteRange{100'000, std::as_writable_bytes(std::span(first))},
        ByteRange{290'000, std::as_writable_bytes(std::span(far))}};

    EXPECT_TRUE(source->read(ranges, {}));

    EXPECT_EQ(first, bytes.substr(100'000, 1000));
    EXPECT_EQ(second, bytes.substr(102'000, 2000));
    EXPECT_EQ(far, bytes.substr(290'000, 10));
    EXPECT_EQ(server.numRequests(), 3U);
}

TEST_F(HttpSourceTest, OfRangesInOneRequestTheFirstIsThereBeforeTheLast)
{
    std::atomic<bool> mayAnswer = false;
    std::atomic<bool> mayGoOn = false;
    Core::HttpOptions options = patientOptions();
    options.maxConnections = 1;
    client = makeClient(options);
    HttpTestServer server(
        [&](const HttpTestServer::Request& request, HttpTestServer::Connection& connection)
        {
            const auto range = request.range().value();
            if (range != std::pair<std::uint64_t, std::uint64_t>(100'000, 100'999))
            {
                eventually([&] { return range.first == 0 || mayAnswer; });
                HttpTestServer::serve(request, connection, bytes);
                return;
            }
            connection.send(
                "HTTP/1.1 206 Partial Content\r\nETag: \"1\"\r\nContent-Length: 1000\r\n"
                "Content-Range: bytes 100000-100999/300000\r\n\r\n"
            );
            connection.send(bytes.substr(100'000, 600));
            eventually([&] { return mayGoOn.load(); });
            connection.send(bytes.substr(100'600, 400));
        }
    );
    const auto source = open(server.url("/a.bin"));

    source->expect(200'000, 500);  // keeps the connection
    EXPECT_TRUE(eventually([&] { return server.numRequests() == 2; }));
    source->expect(100'500, 500);
    source->expect(100'000, 500);
    mayAnswer = true;

    EXPECT_EQ(readPart(*source, 100'000, 500), bytes.substr(100'000, 500));
    EXPECT_FALSE(source->expect(100'500, 500));
    mayGoOn = true;
    EXPECT_EQ(readPart(*source, 100'500, 500), bytes.substr(100'500, 500));
    EXPECT_EQ(server.numRequests(), 3U);
}

TEST_F(HttpSourceTest, ReadsOnSeveralThreadsAreOnTheirWayTogether)
{
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}, 300ms));
    const auto source = open(server.url("/a.bin"));
    const auto begin = std::chrono::steady_clock::now();

    std::vector<std::thread> threads;
    std::atomic<int> numRight{0};
    for (std::size_t i = 0; i < 6; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                const std::size_t offset = 70'000 + i * 35'000;
                numRight += readPart(*source, offset, 100) == bytes.substr(offset, 100) ? 1 : 0;
            }
        );
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    EXPECT_EQ(numRight, 6);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1700ms);  // one after the other they take 1800
}

TEST_F(HttpSourceTest, NoMoreConnectionsThanAllowed)
{
    Core::HttpOptions options = quickOptions();
    options.maxConnections = 2;
    client = makeClient(options);
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}, 20ms));
    const auto source = open(server.url("/a.bin"));
    for (std::uint64_t i = 0; i < 6; ++i)
    {
        source->expect(70'000 + i * 35'000, 100);
    }

    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(readPart(*source, 70'000 + i * 35'000, 100), bytes.substr(70'000 + i * 35'000, 100));
    }

    EXPECT_LE(server.numConnections(), 2U);
    EXPECT_EQ(server.numRequests(), 7U);
}

TEST_F(HttpSourceTest, WhatIsExpectedIsReadOnce)
{
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));
    const auto source = open(server.url("/a.bin"));

    source->expect(100'000, 500);
    source->expect(100'000, 500);
    EXPECT_EQ(readPart(*source, 100'000, 500), bytes.substr(100'000, 500));
    EXPECT_EQ(server.numRequests(), 2U);

    EXPECT_EQ(readPart(*source, 100'000, 500), bytes.substr(100'000, 500));
    EXPECT_EQ(server.numRequests(), 3U);
}

TEST_F(HttpSourceTest, SmallReadsGetTheBlockAroundThemWhichServesTheirNeighbours)
{
    Core::HttpOptions options = patientOptions();
    options.readAround = 4096;
    client = makeClient(options);
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));
    const auto source = open(server.url("/a.bin"));

    EXPECT_EQ(readPart(*source, 100'100, 100), bytes.substr(100'100, 100));
    EXPECT_EQ(readPart(*source, 98'304, 1000), bytes.substr(98'304, 1000));
    EXPECT_EQ(readPart(*source, 102'300, 101), bytes.substr(102'300, 101));  // the last byte lies in the next
    EXPECT_EQ(readPart(*source, 106'500, 10), bytes.substr(106'500, 10));
    EXPECT_EQ(readPart(*source, kSize - 5, 5), bytes.substr(kSize - 5));
    EXPECT_EQ(readPart(*source, 200'001, 1024), bytes.substr(200'001, 1024));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6U);
    EXPECT_EQ(requests[1].headers.at("range"), "bytes=98304-102399");
    EXPECT_EQ(requests[2].headers.at("range"), "bytes=98304-106495");
    EXPECT_EQ(requests[3].headers.at("range"), "bytes=106496-110591");
    EXPECT_EQ(requests[4].headers.at("range"), "bytes=299008-299999");
    EXPECT_EQ(requests[5].headers.at("range"), "bytes=200001-201024");  // not small
}

TEST_F(HttpSourceTest, WhatIsForgottenBeforeItsTurnIsNotRequested)
{
    Core::HttpOptions options = quickOptions();
    options.maxConnections = 1;
    client = makeClient(options);
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}, 100ms));
    const auto source = open(server.url("/a.bin"));

    source->expect(100'000, 500);
    source->expect(200'000, 500);
    source->forget(200'000, 500);
    EXPECT_EQ(readPart(*source, 100'000, 500), bytes.substr(100'000, 500));
    EXPECT_EQ(readPart(*source, 290'000, 500), bytes.substr(290'000, 500));

    EXPECT_EQ(server.numRequests(), 3U);
}

TEST_F(HttpSourceTest, WhatIsExpectedFirstGoesBeforeWhatWaits)
{
    Core::HttpOptions options = patientOptions();
    options.maxConnections = 1;
    client = makeClient(options);
    std::atomic<bool> mayAnswer = false;
    HttpTestServer server(answeringOpenings(mayAnswer));
    const auto source = open(server.url("/a.bin"));

    source->expect(100'000, 500);
    EXPECT_TRUE(eventually([&] { return server.numRequests() == 2; }));
    source->expect(150'000, 500);
    source->expect(200'000, 500);
    source->expect(250'000, 500, Core::Turn::First);
    mayAnswer = true;
    EXPECT_EQ(readPart(*source, 200'000, 500), bytes.substr(200'000, 500));
    EXPECT_EQ(readPart(*source, 250'000, 500), bytes.substr(250'000, 500));

    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 3U);
    EXPECT_EQ(requests[2].headers.at("range"), "bytes=250000-250499");
}

TEST_F(HttpSourceTest, WhatIsExpectedAgainTellsWhenItHasCome)
{
    std::atomic<bool> mayAnswer = false;
    client = makeClient(patientOptions());
    HttpTestServer server(answeringOpenings(mayAnswer));
    const auto source = open(server.url("/a.bin"));

    EXPECT_TRUE(source->expect(10, 20));  // came with the opening
    EXPECT_FALSE(source->expect(100'000, 500));
    EXPECT_FALSE(source->expect(100'000, 500));
    mayAnswer = true;
    EXPECT_TRUE(eventually([&] { return source->expect(100'000, 500); }));

    EXPECT_EQ(readPart(*source, 100'000, 500), bytes.substr(100'000, 500));
    EXPECT_EQ(server.numRequests(), 2U);
}

TEST_F(HttpSourceTest, ASmallRangeExpectedFirstBringsItsNeighbours)
{
    Core::HttpOptions options = patientOptions();
    options.readAround = 4096;
    client = makeClient(options);
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));
    const auto source = open(server.url("/a.bin"));

    source->expect(100'100, 100, Core::Turn::First);
    source->expect(98'304, 1000, Core::Turn::First);
    EXPECT_EQ(readPart(*source, 98'304, 1000), bytes.substr(98'304, 1000));
    EXPECT_TRUE(source->expect(100'100, 100, Core::Turn::First));
    EXPECT_EQ(readPart(*source, 100'100, 100), bytes.substr(100'100, 100));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].headers.at("range"), "bytes=98304-102399");
}

TEST_F(HttpSourceTest, AReadBeyondTheEndSaysWhereTheFileEnds)
{
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));
    const auto source = open(server.url("/a.bin"));

    EXPECT_EQ(
        messageOf<std::runtime_error>([&] { readPart(*source, kSize - 1, 2); }),
        "Error: cannot read 2 bytes at 299999 of " + server.url("/a.bin") +
            ": the file ends after 300000 bytes"
    );
}

TEST_F(HttpSourceTest, IdentityTellsVersionsApart)
{
    std::atomic<int> version{1};
    HttpTestServer server(
        [&](const auto& request, auto& connection)
        { HttpTestServer::serve(request, connection, bytes, "\"" + std::to_string(version) + "\""); }
    );

    const auto first = open(server.url("/a.bin"))->identity();
    const auto same = open(server.url("/a.bin"))->identity();
    version = 2;
    const auto second = open(server.url("/a.bin"))->identity();

    EXPECT_EQ(first, same);
    EXPECT_EQ(first.name, second.name);
    EXPECT_NE(first.version, second.version);
}

TEST_F(HttpSourceTest, IdentityTellsQueriesApartWithoutShowingThem)
{
    HttpTestServer server([&](const auto& request, auto& connection)
                          { HttpTestServer::serve(request, connection, bytes); });

    const auto first = open(server.url("/a.bin?set=secret1"))->identity();
    const auto second = open(server.url("/a.bin?set=secret2"))->identity();

    EXPECT_NE(first.name, second.name);
    EXPECT_THAT(first.name, testing::Not(HasSubstr("secret")));
}

TEST_F(HttpSourceTest, AFileThatChangesWhileItIsOpenIsAnError)
{
    std::atomic<int> version{1};
    HttpTestServer server(
        [&](const auto& request, auto& connection)
        { HttpTestServer::serve(request, connection, bytes, "\"" + std::to_string(version) + "\""); }
    );
    const auto source = open(server.url("/a.bin"));
    version = 2;

    EXPECT_EQ(
        messageOf<std::runtime_error>([&] { readPart(*source, 100'000, 2); }),
        "Error: cannot read 2 bytes at 100000 of " + server.url("/a.bin") +
            ": the file was changed while it was open, it has another ETag"
    );
}

TEST_F(HttpSourceTest, AFileThatShrinksOrGrowsWhileItIsOpenIsAnError)
{
    std::atomic<std::size_t> size{kSize};
    HttpTestServer server(
        [&](const auto& request, auto& connection)
        { HttpTestServer::serve(request, connection, std::string_view(bytes).substr(0, size)); }
    );
    const auto source = open(server.url("/a.bin"));

    size = 200'000;
    EXPECT_THAT(
        messageOf<std::runtime_error>([&] { readPart(*source, 100'000, 2); }),
        HasSubstr("it had 300000 bytes and now has 200000")
    );
    EXPECT_THAT(
        messageOf<std::runtime_error>([&] { readPart(*source, 250'000, 2); }),
        HasSubstr("the file was changed while it was open: the server has no bytes 250000 to 250001 of it")
    );
}

TEST_F(HttpSourceTest, AStopRequestEndsAReadSoon)
{
    HttpTestServer server(
        [&](const auto& request, auto& connection)
        {
            if (request.number > 0)
            {
                connection.pause(20s);
            }
            HttpTestServer::serve(request, connection, bytes);
        }
    );
    const auto source = open(server.url("/a.bin"));
    std::stop_source stop;
    std::string out(100, '\0');
    std::chrono::steady_clock::time_point asked;
    std::thread stopping(
        [&]
        {
            std::this_thread::sleep_for(100ms);
            asked = std::chrono::steady_clock::now();
            stop.request_stop();
        }
    );

    const bool isRead = source->readAt(100'000, std::as_writable_bytes(std::span(out)), stop.get_token());
    const auto end = std::chrono::steady_clock::now();
    stopping.join();

    EXPECT_FALSE(isRead);
    EXPECT_LT(end - asked, 100ms);
}

TEST_F(HttpSourceTest, AStopRequestEndsAnOpening)
{
    HttpTestServer server([](const auto&, auto& connection) { connection.pause(20s); });
    std::stop_source stop;
    std::thread stopping(
        [&]
        {
            std::this_thread::sleep_for(50ms);
            stop.request_stop();
        }
    );

    const auto source = HttpClient::open(client, HttpUrl(server.url("/a")), Extent::Parts, stop.get_token());
    stopping.join();

    EXPECT_EQ(source, nullptr);
}

TEST_F(HttpSourceTest, HeadersAndCredentialsGoToTheServer)
{
    Core::HttpOptions options = quickOptions();
    options.headers = {"X-Key: sesame", "Accept: application/octet-stream"};
    client = makeClient(options);
    HttpTestServer server(HttpTestServer::files({{"/a.bin", bytes}}));

    open("http://me:pw@127.0.0.1:" + std::to_string(server.port()) + "/a.bin");

    const auto headers = server.requests().front().headers;
    EXPECT_EQ(headers.at("x-key"), "sesame");
    EXPECT_EQ(headers.at("accept"), "application/octet-stream");
    EXPECT_EQ(headers.at("authorization"), "Basic bWU6cHc=");  // base 64 of "me:pw"
}

TEST_F(HttpSourceTest, OptionsThatMakeNoSenseAreErrorsThatDoNotShowSecrets)
{
    const auto failure = [](const auto& change)
    {
        Core::HttpOptions options = quickOptions();
        change(options);
        return messageOf<std::invalid_argument>([&] { HttpClient refused(options); });
    };

    for (const char* const line : {"secret", ": secret", "A B: secret", "A: sec\r\nret", "A:", "A:  "})
    {
        const std::string text = failure([&](auto& options) { options.headers = {line}; });
        EXPECT_EQ(text, "Error: a header is not of the form \"Name: value\" on one line") << line;
    }
    EXPECT_THAT(
        failure([](auto& options) { options.headers = {"Range: bytes=0-1"}; }),
        HasSubstr("\"range\" cannot be given")
    );
    EXPECT_THAT(failure([](auto& options) { options.maxConnections = 0; }), HasSubstr("expected 1 to 256"));
    EXPECT_THAT(failure([](auto& options) { options.totalTimeout = 0ms; }), HasSubstr("above 0"));
}

TEST_F(HttpSourceTest, AProxyIsAskedForTheWholeAddress)
{
    HttpTestServer proxy([&](const auto& request, auto& connection)
                         { HttpTestServer::serve(request, connection, bytes); });
    Core::HttpOptions options = quickOptions();
    options.proxy = "http://user:geheim@127.0.0.1:" + std::to_string(proxy.port());
    client = makeClient(options);

    const auto source = open("http://nowhere.invalid/a.bin");

    EXPECT_EQ(source->size(), kSize);
    EXPECT_EQ(proxy.requests().front().target, "http://nowhere.invalid/a.bin");
    EXPECT_EQ(proxy.requests().front().headers.at("proxy-authorization"), "Basic dXNlcjpnZWhlaW0=");
}
}  // namespace
