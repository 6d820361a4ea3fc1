// A running network mission with one other machine still in it, for tests
// of what the lockstep exchange paces: slot 1 connected, this machine slot 0.
// What it changes is put back when it goes.
#pragma once
#include "mission/statistics.h"
#include "network/session.h"

#include <cstring>

struct PeerInGame {
    PeerInGame() {
        std::memcpy(states_, net_slot_states, sizeof states_);
        local_             = net_local_player;
        net_local_player   = 0;
        net_slot_states[0] = kSlotThisMachine;
        net_slot_states[1] = kSlotConnected;
        network_game       = 1;
        mission_flags      = kMissionRunning;
    }
    ~PeerInGame() {
        std::memcpy(net_slot_states, states_, sizeof states_);
        net_local_player = local_;
        network_game     = 0;
        mission_flags    = 0;
    }
    PeerInGame(const PeerInGame&)            = delete;
    PeerInGame& operator=(const PeerInGame&) = delete;

  private:
    UBYTE states_[kNetMaxPlayers];
    SWORD local_;
};
