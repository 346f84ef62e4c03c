#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Core
{
/// How files are read from web servers.
///
/// Threads  a plain value.
struct HttpOptions
{
    /// Lines "Name: value" that go along with every request, such as "Authorization: Bearer ..."; after a
    /// redirect to another host or port they are left out.
    std::vector<std::string> headers;

    /// The address of a proxy, "http://user:password@host:port"; none when empty. Without a value the
    /// environment says: http_proxy, https_proxy, no_proxy.
    std::optional<std::string> proxy;

    /// Certificates to trust, a PEM file; the system's when empty.
    std::filesystem::path certificates;

    /// Most connections at a time; 1 to 256.
    unsigned maxConnections = 8;

    /// Until a connection stands.
    std::chrono::milliseconds connectTimeout{10'000};

    /// Longest time without a byte from the server.
    std::chrono::milliseconds stallTimeout{15'000};

    /// Longest time for one read of a source or one opening, with all that is tried again.
    std::chrono::milliseconds totalTimeout{60'000};

    /// How often a request is made again after what may pass: a status of 500 and above, 408 or 429, a
    /// connection that breaks, a timeout, a response that ends early.
    unsigned maxRetries = 3;

    /// The pause before the first retry; it doubles with each.
    std::chrono::milliseconds retryDelay{200};

    /// A read of less than a quarter of this that nobody expected gets the whole block of so many bytes around it,
    /// which serves its neighbours, such as the other chunks of a hierarchy. None when 0.
    std::size_t readAround = std::size_t{64} << 10U;

    /// Where what was read is kept for later runs; nowhere when empty. Several processes may share it.
    std::filesystem::path cacheFolder;

    /// What the cache may take up on the disk, in bytes.
    std::uint64_t cacheSize = std::uint64_t{4} << 30U;
};
}  // namespace Core
