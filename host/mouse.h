// The mouse driver (interrupt 33h). The back end reports absolute positions
// and button changes; the driver keeps the position inside its range and calls
// the program's event handler for the events of its mask.
#pragma once

#include "kalv/types.h"

// Event bits passed to the handler (and used in the mask).
constexpr UWORD kMouseMoved = 0x01, kMouseLeftDown = 0x02, kMouseLeftUp = 0x04,
                kMouseRightDown = 0x08, kMouseRightUp = 0x10;
using MouseHandler = void (*)(UWORD events, UWORD buttons, SWORD x, SWORD y);

UWORD mouse_reset(UWORD* buttons = nullptr);  // function 0: FFFFh when present, 0 when not;
                                              // also removes the event handler
void mouse_show();                            // function 1
void mouse_hide();                            // function 2
void mouse_set_x_range(SWORD min, SWORD max); // function 7
void mouse_set_y_range(SWORD min, SWORD max); // function 8
void mouse_set_handler(UWORD mask, MouseHandler handler); // function 0Ch
void mouse_set_rate(UWORD rate);                          // function 1Ch
void mouse_position(SWORD* x, SWORD* y, UWORD* buttons);  // function 3

// From the back end (or tests): absolute position and buttons (0 left, 1 right).
void mouse_feed_move(int x, int y);
void mouse_feed_button(int button, bool down);
// Tests: the next reset finds no driver.
void mouse_set_present(bool present);
void mouse_reset_device();
