// Hosts of a network game on this one machine: each listens on a loopback
// address of its own (127.0.0.2, .3, ...; Linux answers the whole of 127/8
// without set-up) and meets nobody locally, its meeting directory being its
// own; every directory holds one shared key, as players copy the key file
// from machine to machine.
#pragma once

#include "host/netbios.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct NetHost {
    std::string address;
    uint16_t port = 0;
    std::string dir;
    std::string endpoint() const { return address + ":" + std::to_string(port); }
};

// A port that nothing listens on at `address` now, below the range the
// system hands out to outgoing connections (which the other tests' adapters
// make all the time): bound, checked and let go. Another program could take
// it before the test does; on a test machine that is rare enough.
inline uint16_t net_free_port(const std::string& address) {
    static unsigned next = 20000 + unsigned(getpid()) % 10000;
    for (int tries = 0; tries < 200; ++tries) {
        const uint16_t port = uint16_t(20000 + next++ % 12000);
        const int fd        = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port   = htons(port);
        inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        const bool free = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        if (fd >= 0) close(fd);
        if (free) return port;
    }
    return 0;
}

// The key every host's directory holds.
inline std::array<unsigned char, 32> net_hosts_key() {
    std::array<unsigned char, 32> key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<unsigned char>(i * 37 + 11);
    return key;
}

// `count` hosts at 127.0.0.2 onwards, their directories under `root`; empty
// when one cannot be made.
inline std::vector<NetHost> net_hosts(const std::filesystem::path& root, int count) {
    const auto key = net_hosts_key();
    std::vector<NetHost> hosts;
    for (int h = 0; h < count; ++h) {
        NetHost host;
        host.address = "127.0.0." + std::to_string(2 + h);
        host.port    = net_free_port(host.address);
        host.dir     = (root / ("host" + std::to_string(h))).string();
        if (host.port == 0 || mkdir(host.dir.c_str(), 0700) != 0) return {};
        const int fd     = open((host.dir + "/key").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const bool wrote = fd >= 0 && write(fd, key.data(), key.size()) == ssize_t(key.size());
        if (fd >= 0) close(fd);
        if (!wrote) return {};
        hosts.push_back(host);
    }
    return hosts;
}

// KALV_NET's settings for host `self` listing `peers` (indices into `hosts`),
// but for the meeting directory.
inline std::string net_host_peers(const std::vector<NetHost>& hosts, size_t self,
                                  const std::vector<size_t>& peers) {
    std::string s = "listen=" + hosts[self].endpoint();
    for (size_t p : peers)
        s += ";peer=" + hosts[p].endpoint();
    return s;
}

// Host `self`'s settings listing `peers`, with its own meeting directory, parsed.
inline NetSettings net_host_settings(const std::vector<NetHost>& hosts, size_t self,
                                     const std::vector<size_t>& peers) {
    NetSettings s;
    std::string error;
    EXPECT_TRUE(parse_net_settings(
        "dir=" + hosts[self].dir + ";" + net_host_peers(hosts, self, peers), s, error))
        << error;
    return s;
}
