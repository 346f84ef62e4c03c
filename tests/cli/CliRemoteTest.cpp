// The command line tool on data sets of a web server, nginx on the loopback interface.
#include "tests/cli/runTarnel.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/Nginx.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using testing::HasSubstr;
using testing::Not;

std::filesystem::path root()
{
    return std::filesystem::path(dataSet("autzen_brotli")).parent_path();
}

class CliRemote : public testing::TestWithParam<std::string>
{
protected:
    /// Runs a verb on the local data set and on the same behind the server: all that is printed has to be equal.
    void expectSame(std::vector<std::string> before, const std::vector<std::string>& after) const
    {
        std::vector<std::string> local = before;
        local.push_back(dataSet(GetParam()));
        local.insert(local.end(), after.begin(), after.end());
        before.push_back(server.url("/" + GetParam()));
        before.insert(before.end(), after.begin(), after.end());
        before.insert(before.end(), {"--proxy", ""});

        const TarnelRun expected = runTarnel(local);
        const TarnelRun actual = runTarnel(before);

        EXPECT_EQ(actual.errors.substr(0, 5), expected.errors.substr(0, 5));
        EXPECT_EQ(actual.exitCode, expected.exitCode);
        EXPECT_EQ(actual.output, expected.output);
        EXPECT_FALSE(actual.output.empty());
    }

    std::string file(const std::string& name) const { return text(folder.path() / name); }

    const Nginx server{root()};
    const TemporaryFolder folder;
};

TEST_P(CliRemote, InfoAndDumpPrintTheSame)
{
    expectSame({"info", "--json"}, {});
    expectSame({"dump"}, {"--all", "--limit", "20000"});
}

TEST_P(CliRemote, AQueryFindsTheSamePoints)
{
    expectSame({"query"}, {"--box", "-1e9,-1e9,-1e9,1e9,1e9,1e9", "--max-level", "2"});
}

TEST_P(CliRemote, ThumbnailsAreTheSame)
{
    ASSERT_EQ(runTarnel({"thumbnail", dataSet(GetParam()), "--output", file("a.png")}).exitCode, 0);
    const TarnelRun run =
        runTarnel({"thumbnail", server.url("/" + GetParam()), "--output", file("b.png"), "--proxy", ""});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(TemporaryFolder::read(folder.path() / "a.png"), TemporaryFolder::read(folder.path() / "b.png"));
}

INSTANTIATE_TEST_SUITE_P(
    DataSets,
    CliRemote,
    testing::Values(
        "autzen_brotli",
        "lonestar_brotli",
        "ept_color12_laszip",
        "ept_ellipsoid_zstandard",
        "copc_color12/color12.copc.laz"
    )
);

/// A data set with what an independent reader found in it.
class CliRemoteReference : public CliRemote
{
protected:
    /// The value of the first key that there is: the kinds of data sets spell them differently.
    json reference(const std::vector<std::string>& keys) const
    {
        const auto found = std::ranges::find_if(keys, [&](const auto& key) { return all.contains(key); });
        return found != keys.end() ? all[*found] : json();
    }

    /// Points by the numbers of their classes.
    json classHistogram() const
    {
        return all.contains("classification_histogram") ? all["classification_histogram"]
                                                        : all["classification"]["histogram"];
    }

    std::string url() const { return server.url("/" + GetParam()); }

    const json all = json::parse(TemporaryFolder::read(
        root() / std::filesystem::path(GetParam().substr(0, GetParam().find('/'))) / "reference.json"
    ));
};

TEST_P(CliRemoteReference, InfoTellsItsValues)
{
    const TarnelRun run = runTarnel({"info", url(), "--json", "--proxy", ""});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const json info = json::parse(run.output);
    EXPECT_EQ(info["points"], reference({"points_in_hierarchy", "points"}));
    EXPECT_EQ(info["nodes"], all["nodes"]);
    const json encoding = reference({"encoding", "data_type"});
    EXPECT_EQ(info["encoding"], encoding.is_null() ? json("laszip") : encoding);
    EXPECT_EQ(info["cube"]["min"], all["bounding_cube"]["min"]);
    EXPECT_EQ(info["cube"]["max"], all["bounding_cube"]["max"]);
    EXPECT_EQ(info["referencePosition"], reference({"schema_offset", "offset"}));
    ASSERT_EQ(info["levels"].size(), all["points_per_level"].size());
    for (std::size_t level = 0; level < info["levels"].size(); ++level)
    {
        EXPECT_EQ(info["levels"][level]["points"], all["points_per_level"][level]);
        EXPECT_EQ(info["levels"][level]["nodes"], all["nodes_per_level"][level]);
    }
}

TEST_P(CliRemoteReference, ADumpHasItsSums)
{
    const TarnelRun run = runTarnel({"dump", url(), "--all", "--proxy", ""});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::istringstream lines(run.output);
    std::size_t points = 0;
    std::int64_t intensities = 0;
    std::array<std::int64_t, 3> colors{};
    std::map<std::string, std::int64_t> classes;
    std::array<double, 3> least{1e9, 1e9, 1e9};
    for (std::string line; std::getline(lines, line); ++points)
    {
        std::istringstream fields(line);
        std::string node;
        std::array<double, 3> position{};
        std::array<int, 4> color{};
        int intensity = 0;
        int classification = 0;
        fields >> node >> position[0] >> position[1] >> position[2] >> color[0] >> color[1] >> color[2] >>
            color[3] >> intensity >> classification;
        ASSERT_FALSE(fields.fail()) << line;
        intensities += intensity;
        ++classes[std::to_string(classification)];
        for (std::size_t i = 0; i < 3; ++i)
        {
            colors[i] += color[i];
            least[i] = std::min(least[i], position[i]);
        }
    }
    using Sums = std::array<std::int64_t, 3>;
    EXPECT_EQ(points, reference({"points_decoded", "points"}).get<std::size_t>());
    EXPECT_EQ(intensities, all["intensity"]["sum"].get<std::int64_t>());
    EXPECT_EQ(colors, (all.contains("rgb_sum") ? all["rgb_sum"] : all["rgb"]["sum"]).get<Sums>());
    EXPECT_EQ(json(classes), classHistogram());
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(least[axis], all["position_min"][axis].get<double>(), 1e-6);
    }
}

TEST_P(CliRemoteReference, StatsCountItsClasses)
{
    const TarnelRun run = runTarnel({"stats", url(), "--json", "--proxy", ""});

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const json stats = json::parse(run.output);
    EXPECT_EQ(stats["points"], reference({"points_decoded", "points"}));
    json classes = json::object();
    for (const json& entry : stats["classes"])
    {
        classes[std::to_string(entry["class"].get<int>())] = entry["points"];
    }
    EXPECT_EQ(classes, classHistogram());
}

TEST_P(CliRemoteReference, AQueryOfEverythingFindsItsPoints)
{
    const TarnelRun run = runTarnel(
        {"query", url(), "--box", "-1e9,-1e9,-1e9,1e9,1e9,1e9", "--output", file("all.txt"), "--proxy", ""}
    );

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string found = TemporaryFolder::read(folder.path() / "all.txt");
    EXPECT_EQ(
        std::ranges::count(found, '\n'), 1 + reference({"points_decoded", "points"}).get<std::ptrdiff_t>()
    );
}

INSTANTIATE_TEST_SUITE_P(
    DataSets,
    CliRemoteReference,
    testing::Values("autzen_brotli", "ept_color12_laszip", "copc_color12/color12.copc.laz")
);

using CliRemotePick = CliRemoteReference;

TEST_P(CliRemotePick, FromAboveItFindsAPointOfIt)
{
    const json& root = all["node_samples"].front()["first"];
    const auto position =
        (root.contains("xyz") ? root["xyz"] : root["position"]).get<std::array<double, 3>>();
    const auto place = [&](double above)
    {
        std::ostringstream text;
        text << std::fixed << position[0] << ',' << position[1] << ',' << position[2] + above;
        return text.str();
    };

    const TarnelRun run = runTarnel(
        {"pick",
         url(),
         "--eye",
         place(1000),
         "--target",
         place(0),
         "--up",
         "0,1,0",
         "--ortho",
         "60",
         "--size",
         "61x61",
         "--pixel",
         "30,30",
         "--proxy",
         ""}
    );

    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::istringstream fields(run.output);
    std::string word;
    fields >> word;
    EXPECT_EQ(word, "point");
    for (const double expected : position)
    {
        double found = 0.0;
        fields >> found;
        EXPECT_NEAR(found, expected, 5e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DataSets, CliRemotePick, testing::Values("ept_color12_laszip", "copc_color12/color12.copc.laz")
);

using CliRemoteRender = CliRemote;

TEST_P(CliRemoteRender, IsDrawnAsALocalDataSet)
{
    const TarnelRun local =
        runTarnel({"render", file("a.png"), "--cloud", dataSet(GetParam()), "--size", "160x120"});
    const TarnelRun remote = runTarnel(
        {"render", file("b.png"), "--cloud", server.url("/" + GetParam()), "--size", "160x120", "--proxy", ""}
    );

    ASSERT_EQ(local.exitCode, 0) << local.errors;
    ASSERT_EQ(remote.exitCode, 0) << remote.errors;
    EXPECT_EQ(TemporaryFolder::read(folder.path() / "a.png"), TemporaryFolder::read(folder.path() / "b.png"));
}

INSTANTIATE_TEST_SUITE_P(
    DataSets, CliRemoteRender, testing::Values("ept_color12_laszip", "copc_color12/color12.copc.laz")
);

class CliRemoteScene : public testing::Test
{
protected:
    void SetUp() override
    {
        const TarnelRun run =
            runTarnel({"sample", text(folder.path() / "set"), "--points", "60000", "--pano-width", "512"});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }

    std::string file(const std::string& name) const { return text(folder.path() / name); }

    const TemporaryFolder folder;
};

TEST_F(CliRemoteScene, CloudsAndPanoramasAreDrawnAndPickedAsLocalOnes)
{
    const Nginx server(folder.path());
    const std::string set = server.url("/set");

    const TarnelRun local = runTarnel(
        {"render", file("a.png"), "--cloud", file("set"), "--pano", file("set/panorama"), "--size", "320x240"}
    );
    const TarnelRun remote = runTarnel(
        {"render",
         file("b.png"),
         "--cloud",
         set,
         "--pano",
         set + "/panorama",
         "--size",
         "320x240",
         "--proxy",
         ""}
    );
    const TarnelRun localPick = runTarnel({"pick", file("set"), "--pixel", "640,400", "--tolerance", "40"});
    const TarnelRun remotePick =
        runTarnel({"pick", set, "--pixel", "640,400", "--tolerance", "40", "--proxy", ""});

    ASSERT_EQ(local.exitCode, 0) << local.errors;
    ASSERT_EQ(remote.exitCode, 0) << remote.errors;
    EXPECT_EQ(TemporaryFolder::read(file("a.png")), TemporaryFolder::read(file("b.png")));
    EXPECT_EQ(localPick.exitCode, 0) << localPick.errors;
    std::string expected = localPick.output;
    const std::size_t name = expected.find(file("set"));
    ASSERT_NE(name, std::string::npos) << expected;
    expected.replace(name, file("set").size(), set);  // each names its cloud as it was given
    EXPECT_EQ(remotePick.output, expected);
}

TEST_F(CliRemoteScene, ASecondRunTakesFromTheCacheWhatIsStillTheSame)
{
    const Nginx server(folder.path());
    const std::vector<std::string> words{
        "thumbnail", server.url("/set"), "--output", file("a.png"), "--proxy", "", "--cache", file("cache")};

    const TarnelRun first = runTarnel(words);
    const std::string before = server.accessLog();
    const TarnelRun second = runTarnel(words);
    const std::string asked = server.accessLog().substr(before.size());

    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_THAT(before, HasSubstr("206"));
    EXPECT_THAT(asked, HasSubstr("304"));
    EXPECT_THAT(asked, Not(HasSubstr("206")));
}

TEST(CliRemoteFailure, ADataSetThatIsNotThereIsNamed)
{
    HttpTestServer server(HttpTestServer::files({}));

    const TarnelRun run = runTarnel({"info", server.url("/nowhere"), "--proxy", ""});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.errors,
        "tarnel: error: " + server.url("/nowhere") +
            ": no data set here (expected a folder with metadata.json or ept.json, or a COPC file)\n"
    );
}

TEST(CliRemoteFailure, WhatTheServerRefusesIsToldInOneLineWithoutSecrets)
{
    HttpTestServer server([](const auto&, auto& connection) { connection.respond(403, "", "no"); });
    const std::string port = std::to_string(server.port());

    const TarnelRun run = runTarnel(
        {"info",
         "http://me:geheim@127.0.0.1:" + port + "/set?sig=geheim",
         "--header",
         "X-Key: geheim",
         "--proxy",
         ""}
    );

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.errors,
        "tarnel: error: Error: cannot look for http://***@127.0.0.1:" + port +
            "/set/metadata.json?sig=***: the server answers 403 (forbidden)\n"
    );
    EXPECT_EQ(server.requests().front().headers.at("x-key"), "geheim");
}

TEST(CliRemoteFailure, HeadersComeFromFilesToo)
{
    const TemporaryFolder folder;
    folder.write("headers", "X-First: one\r\n\nX-Second: two\n");
    HttpTestServer server(HttpTestServer::files({}));

    runTarnel({"info", server.url("/set"), "--header", "@" + text(folder.path() / "headers"), "--proxy", ""});

    const auto headers = server.requests().front().headers;
    EXPECT_EQ(headers.at("x-first"), "one");
    EXPECT_EQ(headers.at("x-second"), "two");
}

TEST(CliRemoteFailure, ABadHeaderIsAMistakeOfTheCommandLineAndNotShown)
{
    const TarnelRun run = runTarnel({"info", "http://127.0.0.1:1/set", "--header", "geheim", "--proxy", ""});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.errors, HasSubstr("--header"));
    EXPECT_THAT(run.errors, Not(HasSubstr("geheim")));
}

TEST(CliRemoteFailure, APictureOfAWebAddressNeedsAPlace)
{
    HttpTestServer server(HttpTestServer::files({{"/set/metadata.json", "{}"}}));

    const TarnelRun run = runTarnel({"thumbnail", server.url("/set"), "--proxy", ""});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.errors, HasSubstr("--output"));
}
}  // namespace
