// Scenery objects: the per-frame update of the map's animated and breakable
// props: signals that stop traffic in turn, doors that open for people, gates
// that open for vehicles, breakable and burning props, and props that come
// and go.
#pragma once

#include "mission/object.h"

// Once per frame, after the effects and before the vehicles.
void update_objects();
// Damage by the pending hit bits; each bit that counts is cleared.
void object_hits(ObjectRecord* object);
// Sends the stop signal to everything in the boxes of the sides whose flag
// is set (a: +y, b: +x, c: -y, d: -x of the signal).
void send_stop_signals(ObjectRecord* object, bool a, bool b, bool c, bool d);
// Floats the object over a signal base and pulls it to its cell's centre;
// frees it when it sinks below the ground.
void settle_object(ObjectRecord* object);
// The animation of an object in its state (0: the current one stays).
UWORD object_anim_for(const ObjectRecord* object);
