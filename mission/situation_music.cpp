// Situation music. PlayMusic leaves a track that is already current alone, so
// choosing the track every frame keeps the chosen one running.
#include "mission/situation_music.h"

#include "frontend/handover.h"
#include "library/music.h"
#include "mission/mission_files.h"
#include "mission/objectives.h"
#include "mission/statistics.h"

namespace {

bool dead(const PersonRecord* p) {
    return p->flags2 & kThingDead;
}

bool living_squad_member(const PersonRecord* p) {
    return p != nullptr && (p->person_flags & kPersonSquad) && !dead(p);
}

// A player's free agent (a squad member without a leader, that is, not
// persuaded) near the selected agent.
bool player_agent_near(int player, const PersonRecord* sel) {
    const int first = players[player].first_person;
    for (int i = 0; i < 8; ++i) {
        const PersonRecord* p = person_by_number(first + i);
        if (!living_squad_member(p) || p->leader != 0) continue;
        if (get_distance(SWORD(sel->x - p->x), SWORD(sel->y - p->y)) < kTenseDistance) return true;
    }
    return false;
}

bool enemy_agents_near() {
    const int local = local_player & 7;
    const PersonRecord* sel =
        person_by_number(players[local].first_person + players[local].selected_agent);
    if (!living_squad_member(sel)) return false;
    bool near = false;
    for (int p = 0; p < kCorporations; ++p)
        if (p != local && player_agent_near(p, sel)) near = true;
    return near;
}

// The end music plays until it stops by itself.
bool play_end_music(UBYTE flag, UBYTE track) {
    if (!(mission_flags & flag) || end_music_pending != 1) return false;
    PlayMusic(track);
    if (!IsMusicPlaying()) end_music_pending = 0;
    return true;
}

} // namespace

UBYTE situation_track() {
    return enemy_agents_near() ? TRACK_TENSE : TRACK_CALM;
}

void update_situation_music() {
    if (play_end_music(kMissionLost, TRACK_LOST)) return;
    if (play_end_music(kMissionWon, TRACK_WON)) return;
    PlayMusic(situation_track());
}
