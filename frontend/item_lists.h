// The shop's lists and its information panel: the right-hand panel of team
// selection and of research lists the modifications or weapons on offer and
// shows one chosen item's name, price and properties. The lists run in record
// order and only the records of the asked state take rows, so a row number
// maps to a record only through the records before it.
#pragma once

#include "kalv/types.h"

// A list is named by the number of its records.
constexpr int kModList    = 18;
constexpr int kWeaponList = 20;

// The information panel's item types.
constexpr UBYTE kItemMod    = 1;
constexpr UBYTE kItemWeapon = 2;

// The 1-based record listed at logical (x, y) of the right-hand list, or 0.
// Only researched records (state 2400) take rows, or with `researchable` set
// those still open to research (state 0..99).
UBYTE list_item_at(int count, SLONG x, SLONG y, bool researchable);

// The researched modifications or weapons as rows of names from y 112; the
// row under the pointer is drawn again in the lit font.
void draw_mods_list();
void draw_weapons_list();

// The panel of modification record n (type 1) or weapon record n (type 2).
void draw_item_info(UBYTE type, UBYTE n);

// A weapon's ammunition as a bar under its icon at (x, y): nothing for a
// negative load, a full bar when the maximum is 0.
void draw_ammo_bar(SLONG x, SLONG y, SLONG maximum, SLONG ammo);

// The front-end icons of weapon kind w: in a weapon slot and in the
// information panel (0 when w has none).
UWORD weapon_slot_icon(UWORD w);
UWORD weapon_panel_icon(UWORD w);
