// Where the NetBIOS stand-ins of one user find each other on this machine: a
// directory of that user only (0700), holding the key that every connection
// must show (a 0600 file, made once by whichever adapter comes first) and one
// small file per name that is or was registered.
//
// A name is held by holding an exclusive lock on its file, so that of any
// number of simultaneous claims on this machine exactly one wins and a process
// that dies lets go of its names at once (with peers, netbios_claim.cpp then
// asks the other hosts). The file holds the holder's address and port. File
// names are the hex spelling of the 16 name bytes: a name never becomes a path
// as it stands. Anything there but a regular file (a FIFO, a link) is nobody's
// name, and is never waited on.
#pragma once

#include "host/netbios_wire.h"

#include <cstdint>
#include <string>

struct NetEndpoint {
    std::string address; // dotted IPv4
    uint16_t port = 0;
};

class NetRendezvous {
  public:
    // Makes or checks the directory (ours, 0700, not a link, on a way that no
    // other user can change) and reads or makes the key. False with a message
    // when it cannot be used.
    bool open(const std::string& directory, std::string& error);
    bool is_open() const { return !dir_.empty(); }
    const WireKey& key() const { return key_; }
    // Claims `name` for `at`: the descriptor that holds it, or -1 when another
    // process holds it, -2 on an error of the directory (`why` says what).
    int claim(const WireName& name, const NetEndpoint& at, std::string& why);
    // Lets go of a claimed name.
    static void release(int fd);
    // Where the holder of `name` listens; false when nobody holds it.
    bool holder(const WireName& name, NetEndpoint& at) const;

    // The directory used without a `dir` setting.
    static std::string default_directory();

  private:
    std::string path_of(const WireName& name) const;
    std::string dir_;
    WireKey key_{};
};

// "ADDR:PORT" with a dotted IPv4 address; false when it is not one.
bool parse_endpoint(const std::string& text, NetEndpoint& out);
