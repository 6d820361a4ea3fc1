// Computer players at mission start and once per frame: each rival's squad
// is armed and modded from the mission's settings and placed like a human
// squad, every agent gets a controller, and each frame the controllers run,
// thinking together once every `think_interval` frames.
#include "mission/ai.h"

#include "frontend/handover.h"
#include "mission/edition.h"
#include "mission/mission_files.h"

AiController ai_controllers[kAiPlayers][kAiPlayers];
AiSharing ai_sharing[kAiPlayers];
ULONG ai_frame      = 0;
ULONG ai_last_think = 0;
UBYTE ai_player_count;
UBYTE ai_agents_per_player;
UBYTE ai_think_interval;
UBYTE ai_difficulty;

const UBYTE kAiRandomWeaponFirst = WEAPON_GAUSS_GUN;
const UBYTE kAiRandomWeaponCount = 7; // GAUSS GUN .. LONG RANGE

// Entry i belongs to the research record of weapon kind i + 1.
const AiWeaponGrade weapon_ai_grades[kAiWeaponGrades + 1] = {{0, WEAPON_PERSUADERTRON},
                                                             {1, WEAPON_AIR_RAID_COM},
                                                             {0, WEAPON_GAUSS_GUN},
                                                             {3, WEAPON_SHOTGUN},
                                                             {4, WEAPON_UZI},
                                                             {5, WEAPON_MINI_GUN},
                                                             {0, WEAPON_LASER},
                                                             {0, WEAPON_FLAMER},
                                                             {2, WEAPON_LONG_RANGE},
                                                             {0, WEAPON_SCANNER},
                                                             {0, WEAPON_MEDIKIT},
                                                             {0, WEAPON_TIME_BOMB},
                                                             {0, WEAPON_CLONE_SHIELD},
                                                             {0, WEAPON_ACCESS_CARD1},
                                                             {0, WEAPON_ACCESS_CARD2},
                                                             {0, WEAPON_AUTO_MAPPER},
                                                             {0, WEAPON_ENERGY_SHIELD},
                                                             {0, WEAPON_SHIELD1},
                                                             {0, WEAPON_SHIELD2},
                                                             {0, 20},
                                                             {0, 0}};

namespace {

constexpr UWORD kComputerSquad = 0x1002;
constexpr SWORD kTimeBombFuse  = 199;
constexpr SWORD kPersuaderLoad = 50;
// Every mod at the difficulty's level, body bit clear.
constexpr UWORD kDifficultyMods[4] = {0x0000, 0x0AAA, 0x1554, 0x1FFE};

bool is_agent_slot(int n) {
    const PersonRecord* a = person_by_number(n);
    return a != nullptr && a->type == THING_PERSON && (a->class_ & kClassAgent);
}

// The best researched weapon by grade: a strictly higher grade replaces, so
// ties keep the earlier record; none researched gives the first pair.
UBYTE best_researched_weapon() {
    int best = 0, bar = 0;
    for (int i = 0; i < kAiWeaponGrades && weapon_ai_grades[i].kind != 0; ++i) {
        const AiWeaponGrade& g = weapon_ai_grades[i];
        if (g.grade != 0 && g.grade > bar && weapon_research[i].state == kResearchAvailable) {
            best = i;
            bar  = g.grade;
        }
    }
    return weapon_ai_grades[best].kind;
}

// Edition A draws a weapon kind 3..9 for the choice 7; edition B arms with
// kind 7 itself, as with every other choice but 0.
constexpr bool kRandomChoice = !kEditionB;

UBYTE chosen_weapon(UBYTE choice) {
    if (choice == 0) return best_researched_weapon();
    if (kRandomChoice && choice == 7)
        return UBYTE(kAiRandomWeaponFirst + random_number(kAiRandomWeaponCount));
    return choice;
}

void arm(AgentSlot& slot, const AiSettings& s) {
    const UBYTE kind = chosen_weapon(s.weapon_choice);
    slot.weapons[0]  = {kind < kWeaponKinds ? max_ammo[kind] : SWORD(0), kind};
    int next         = 1;
    if (s.extra_time_bomb) slot.weapons[next++] = {kTimeBombFuse, WEAPON_TIME_BOMB};
    if (s.extra_persuadertron) slot.weapons[next] = {kPersuaderLoad, WEAPON_PERSUADERTRON};
    slot.mods = kDifficultyMods[s.difficulty & 3];
}

} // namespace

AiRecord& ai_record(int p) {
    return order_record(p);
}

void ai_order(AiRecord& rec, int p, UBYTE code, UWORD a1, UWORD a2, UWORD a3) {
    rec.command_code = code;
    rec.param1       = a1;
    rec.param2       = a2;
    rec.param3       = a3;
    execute_command(p);
}

void ai_levels(AiRecord& rec, int p, UBYTE heart, UBYTE brain, UBYTE eyes) {
    ai_order(rec, p, CMD_SET_LEVELS, heart, brain, eyes);
}

void setup_ai_players() {
    MissionState& m = mission_state;
    for (AiStep& step : m.ai_steps)
        step.flags &= UBYTE(~kStepDone);
    const AiSettings& s  = m.ai_settings;
    ai_player_count      = s.player_count;
    ai_agents_per_player = s.agents_per_player;
    ai_think_interval    = s.think_interval;
    ai_difficulty        = s.difficulty;
    ai_frame             = 0;
    ai_last_think        = 0;
    for (auto& row : ai_controllers)
        for (AiController& c : row)
            c = AiController{kNoStep, 0, AI_NO_AGENT, 0, 0, 0, 0, 0, 0, 0, nullptr, 0};
    for (AiSharing& sh : ai_sharing)
        sh = {0, 0};
    for (int p = 0; p < ai_player_count && p < kAiPlayers; ++p)
        if (p != local_player && (players[p].control & kControlComputer)) setup_ai_player(p);
}

void setup_ai_player(int p) {
    if (p < 0 || p >= kAiPlayers) return;
    PlayerRecord& rec   = players[p];
    const AiSettings& s = mission_state.ai_settings;
    // The squad starts at the player's first agent; the persons it may use
    // stay inside the player's own eight slots.
    const int own_end = 8 * p + 8;
    int first         = 8 * p;
    while (first < own_end && !is_agent_slot(first))
        ++first;
    if (first == own_end) first = 8 * p; // no agent: no controllers
    rec.first_person    = UBYTE(first);
    rec.computer_active = 1;
    for (AgentSlot& slot : rec.agents)
        slot.team_position = 0;
    ai_sharing[p] = {1, 0};
    for (int k = 0; k < s.agents_per_player && k < kAiPlayers && first + k < own_end; ++k) {
        if (!is_agent_slot(first + k)) continue;
        PersonRecord* a = person_by_number(first + k);
        a->person_flags |= kPersonComputer;
        AgentSlot& slot    = rec.agents[k];
        slot.team_position = UBYTE(k + 1);
        slot.health        = kFullHealth;
        arm(slot, s);
        ai_controllers[p][k] =
            AiController{kNoStep, s.target_mask, AI_CHOOSE_STEP, 0, 0, 0, UBYTE(p), 0, 0, 0, a, 0};
    }
    deploy_team(p, kComputerSquad);
}

void update_computer_players() {
    ++ai_frame;
    const bool think = ai_frame - ai_last_think >= ai_think_interval;
    if (think) ai_last_think = ai_frame;
    for (int p = 0; p < ai_player_count && p < kAiPlayers; ++p) {
        if (players[p].computer_active == 0) continue;
        for (int k = 0; k < ai_agents_per_player && k < kAiPlayers; ++k) {
            AiController& c = ai_controllers[p][k];
            if (c.ai_state != AI_DEAD && c.ai_state != AI_NO_AGENT)
                run_agent_ai(c, k, p, ai_record(p), think);
        }
    }
}
