// The end of a mission: lost or won.
#pragma once

void fail_mission();
void complete_mission();
