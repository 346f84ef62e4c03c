#include "core/http/DiskCache.h"
#include "core/http/HttpClient.h"
#include "core/http/HttpUrl.h"
#include "tests/core/http/HttpClientFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace
{
using Core::DiskCache;
namespace fs = std::filesystem;

constexpr std::uint64_t kLarge = 1'000'000;

std::optional<std::string> found(const DiskCache& cache, const std::string& key)
{
    const auto bytes = cache.find(key, kLarge);
    return bytes ? std::optional(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
                 : std::nullopt;
}

void keep(DiskCache& cache, const std::string& key, const std::string& value)
{
    cache.keep(key, std::as_bytes(std::span(value)));
}

std::vector<fs::path> filesBelow(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            files.push_back(entry.path());
        }
    }
    return files;
}

std::uint64_t sizeBelow(const fs::path& folder)
{
    std::uint64_t size = 0;
    for (const fs::path& file : filesBelow(folder))
    {
        size += fs::file_size(file);
    }
    return size;
}

TEST(DiskCache, WhatWasKeptIsFoundByAnotherOneLater)
{
    const TemporaryFolder folder;
    {
        DiskCache cache(folder.path(), kLarge);
        keep(cache, "a", "alpha");
        keep(cache, "b", std::string("\0\n", 2));
    }

    const DiskCache cache(folder.path(), kLarge);
    EXPECT_EQ(found(cache, "a"), "alpha");
    EXPECT_EQ(found(cache, "b"), std::string("\0\n", 2));
    EXPECT_EQ(found(cache, "c"), std::nullopt);
    EXPECT_TRUE(cache.mayHave("a"));
    EXPECT_FALSE(cache.mayHave("c"));
}

TEST(DiskCache, ContentThatIsNotAsItWasWrittenIsNotTaken)
{
    const TemporaryFolder folder;
    DiskCache cache(folder.path(), kLarge);
    keep(cache, "key", "a value of some length");
    const fs::path file = filesBelow(folder.path()).front();
    const std::string good = TemporaryFolder::read(file);

    for (std::size_t i = 0; i < good.size(); ++i)
    {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 1);
        folder.write(file, bad);
        EXPECT_EQ(found(cache, "key"), std::nullopt) << "byte " << i;
        folder.write(file, good.substr(0, i));
        EXPECT_EQ(found(cache, "key"), std::nullopt) << i << " bytes";
    }
    folder.write(file, good + "x");
    EXPECT_EQ(found(cache, "key"), std::nullopt);
    folder.write(file, good);
    EXPECT_EQ(found(cache, "key"), "a value of some length");
}

TEST(DiskCache, LargerPiecesThanAskedForAreNotTaken)
{
    const TemporaryFolder folder;
    DiskCache cache(folder.path(), kLarge);
    keep(cache, "key", "12345");

    EXPECT_FALSE(cache.find("key", 4));
    EXPECT_TRUE(cache.find("key", 5));
}

TEST(DiskCache, StaysWithinItsBoundAndLosesWhatWasNotUsedForLongest)
{
    constexpr std::uint64_t kBound = 100'000;
    const TemporaryFolder folder;
    DiskCache cache(folder.path(), kBound);
    keep(cache, "old", std::string(3000, 'o'));
    const fs::path old = filesBelow(folder.path()).front();
    keep(cache, "used", std::string(3000, 'u'));
    for (const fs::path& file : filesBelow(folder.path()))
    {
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
    EXPECT_TRUE(found(cache, "used"));

    for (int i = 0; i < 60; ++i)
    {
        keep(cache, "new" + std::to_string(i), std::string(2900, 'n'));
    }

    EXPECT_LE(sizeBelow(folder.path()), kBound + kBound / 16 + 3000);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(found(cache, "new59"));
}

TEST(DiskCache, PiecesThatAreTooLargeAreNotKept)
{
    const TemporaryFolder folder;
    DiskCache cache(folder.path(), 8000);
    keep(cache, "key", std::string(1000, 'x'));

    EXPECT_EQ(found(cache, "key"), std::nullopt);
}

TEST(DiskCache, FilesOfOthersInItsFolderStay)
{
    const TemporaryFolder folder;
    const fs::path other = folder.write("mine.txt", std::string(50'000, 'm'));
    DiskCache cache(folder.path(), 20'000);
    for (int i = 0; i < 30; ++i)
    {
        keep(cache, std::to_string(i), std::string(2000, 'n'));
    }

    EXPECT_TRUE(fs::exists(other));
}

TEST(DiskCache, WhatADeadProcessLeftBehindIsRemovedAndNeverTaken)
{
    const TemporaryFolder folder;
    DiskCache cache(folder.path(), 20'000);
    keep(cache, "key", "value");
    const fs::path place = filesBelow(folder.path()).front().parent_path();
    const fs::path half = folder.write(place / ".123.tmp", "half of a piece");
    const fs::path fresh = folder.write(place / ".456.tmp", "being written");
    fs::last_write_time(half, fs::file_time_type::clock::now() - std::chrono::hours(2));

    DiskCache later(folder.path(), 20'000);
    keep(later, "another", std::string(2000, 'x'));

    EXPECT_FALSE(fs::exists(half));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(found(later, "key"), "value");
}

#ifndef _WIN32
TEST(DiskCache, AProcessThatIsKilledWhileItWritesLeavesNothingWrong)
{
    const TemporaryFolder folder;
    constexpr std::uint64_t kRoomForAll = 50'000'000;
    const auto valueOf = [](int i) { return std::string(200'000, static_cast<char>('a' + i)); };
    for (int round = 0; round < 5; ++round)
    {
        std::array<int, 2> hasBegun{};
        ASSERT_EQ(pipe(hasBegun.data()), 0);
        const pid_t writer = fork();
        ASSERT_NE(writer, -1);
        if (writer == 0)
        {
            DiskCache cache(folder.path(), kRoomForAll);
            for (int i = 0;; i = (i + 1) % 20)
            {
                keep(cache, std::to_string(i), valueOf(i));
                static_cast<void>(write(hasBegun[1], "x", 1));
            }
        }
        close(hasBegun[1]);
        char sign = 0;
        EXPECT_EQ(read(hasBegun[0], &sign, 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        close(hasBegun[0]);
    }

    const DiskCache later(folder.path(), kRoomForAll);
    int numKept = 0;
    for (int i = 0; i < 20; ++i)
    {
        const auto kept = found(later, std::to_string(i));
        EXPECT_TRUE(!kept || *kept == valueOf(i)) << i;
        numKept += kept ? 1 : 0;
    }
    EXPECT_GT(numKept, 0);
}
#endif

TEST(DiskCache, AFolderThatCannotBeWrittenToKeepsNothing)
{
    const TemporaryFolder folder;
    const fs::path file = folder.write("file", "not a folder");
    DiskCache cache(file, kLarge);
    keep(cache, "key", "value");

    EXPECT_EQ(found(cache, "key"), std::nullopt);
}

TEST(DiskCache, SeveralMayWriteAndReadAtOnce)
{
    const TemporaryFolder folder;
    std::atomic<int> numWrong{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
    {
        threads.emplace_back(
            [&]
            {
                DiskCache cache(folder.path(), 60'000);  // each its own, as processes have
                for (int i = 0; i < 100; ++i)
                {
                    const std::string key = std::to_string(i % 30);
                    const std::string value(
                        500 + static_cast<std::size_t>(i % 30) * 40, static_cast<char>('a' + i % 30)
                    );
                    keep(cache, key, value);
                    const auto back = found(cache, key);
                    numWrong += back && *back != value ? 1 : 0;
                }
            }
        );
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    EXPECT_EQ(numWrong, 0);
}

class CachedHttpTest : public testing::Test
{
protected:
    Core::HttpOptions options() const
    {
        Core::HttpOptions options = quickOptions();
        options.cacheFolder = folder.path();
        return options;
    }

    const TemporaryFolder folder;
    const std::string bytes = patternBytes(300'000);
    std::atomic<int> version{1};
    HttpTestServer server{[this](const auto& request, auto& connection)
                          {
                              const std::string etag = "\"" + std::to_string(version) + "\"";
                              const auto known = request.headers.find("if-none-match");
                              if (known != request.headers.end() && known->second == etag)
                              {
                                  connection.send("HTTP/1.1 304 Not Modified\r\nETag: " + etag + "\r\n\r\n");
                              }
                              else
                              {
                                  HttpTestServer::serve(request, connection, bytes, etag);
                              }
                          }};
};

TEST_F(CachedHttpTest, ASecondRunAsksOnlyWhetherTheFileIsStillTheSame)
{
    const Core::HttpUrl url(server.url("/a.bin"));
    {
        const auto source = Core::HttpClient::open(makeClient(options()), url);
        readPart(*source, 100'000, 1000);
    }
    const std::size_t before = server.numRequests();

    const auto source = Core::HttpClient::open(makeClient(options()), url);
    source->expect(100'000, 1000);
    EXPECT_EQ(source->size(), bytes.size());
    EXPECT_EQ(readPart(*source, 100'000, 1000), bytes.substr(100'000, 1000));
    EXPECT_EQ(readPart(*source, 5, 1000), bytes.substr(5, 1000));

    EXPECT_EQ(server.numRequests(), before + 1);
}

TEST_F(CachedHttpTest, AnotherVersionIsReadAnew)
{
    const Core::HttpUrl url(server.url("/a.bin"));
    {
        const auto source = Core::HttpClient::open(makeClient(options()), url);
        readPart(*source, 100'000, 1000);
    }
    version = 2;
    const std::size_t before = server.numRequests();

    const auto source = Core::HttpClient::open(makeClient(options()), url);
    EXPECT_EQ(readPart(*source, 100'000, 1000), bytes.substr(100'000, 1000));

    EXPECT_EQ(server.numRequests(), before + 2);
}

TEST_F(CachedHttpTest, NothingSecretReachesTheDisk)
{
    const Core::HttpUrl url(
        "http://me:geheim1@127.0.0.1:" + std::to_string(server.port()) + "/a?sig=geheim2"
    );
    Core::HttpOptions withHeader = options();
    withHeader.headers = {"X-Key: geheim3"};
    {
        const auto source = Core::HttpClient::open(makeClient(withHeader), url);
        readPart(*source, 100'000, 1000);
    }

    const auto files = filesBelow(folder.path());
    EXPECT_EQ(files.size(), 2U);
    for (const fs::path& file : files)
    {
        EXPECT_EQ(TemporaryFolder::read(file).find("geheim"), std::string::npos);
    }
}
}  // namespace
