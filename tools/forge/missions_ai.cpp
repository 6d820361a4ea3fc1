// The computer players of a forged single-player mission: their settings and
// a small script of step chains (wait then hunt the local squad; walk to a
// place and wait there; work on the objectives).
#include "tools/forge/missions.h"

namespace {

constexpr UBYTE kAnyPlayer   = 255;
constexpr UBYTE kWalkCommand = 3;

AiStep step(UWORD next, UWORD parent, UBYTE kind, UWORD arg1 = 0, UWORD arg2 = 0, UWORD arg3 = 0,
            UBYTE code = 0, UBYTE player = kAnyPlayer) {
    AiStep s{};
    s.next      = next;
    s.parent    = parent;
    s.player    = player;
    s.kind      = kind;
    s.step_code = code;
    s.args[0]   = arg1;
    s.args[1]   = arg2;
    s.args[2]   = arg3;
    return s;
}

} // namespace

void set_computer_players(MissionBuilder& b) {
    const int n = b.mission();
    if (network_mission(n)) return;
    AiSettings& s                      = mission_state.ai_settings;
    s.player_count                     = UBYTE(1 + rival_count(n));
    s.agents_per_player                = 4;
    s.think_interval                   = UBYTE(2 + n % 4);
    s.difficulty                       = UBYTE(n <= 39 ? (n - 1) / 13 : 3);
    s.extra_time_bomb                  = n % 4 == 0;
    s.extra_persuadertron              = n % 5 == 0;
    s.target_mask                      = UBYTE(0x02 | (n % 3 == 0 ? 0x01 : 0));
    static constexpr UBYTE kChoices[3] = {7, 0, WEAPON_UZI};
    s.weapon_choice                    = kChoices[n % 3];

    const auto [wx, wy] = b.take_cell({CellUse::Pavement});
    AiStep* steps       = mission_state.ai_steps;
    steps[1]            = step(2, 0, STEP_WAIT, 50);
    steps[2]            = step(0, 1, STEP_HUNT_PLAYER, 0);
    steps[3]            = step(4, 0, STEP_COMMAND, UWORD(MissionBuilder::centre(wx)),
                               UWORD(MissionBuilder::centre(wy)), kGroundZ, kWalkCommand);
    steps[4]            = step(0, 3, STEP_WAIT, 100);
    steps[5]            = step(0, 0, STEP_OBJECTIVES, 0, 0, 0, 0, 1);
}
