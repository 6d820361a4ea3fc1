// The PeopleHandlers fixture of test_people_handlers.cpp and test_people_handlers_a.cpp.
#pragma once

#include "test_people_fixture.h"

class PeopleHandlers : public PeopleWorld {
  protected:
    // Writes an order list from entry index `first` on; the last entry's
    // next is 0 (the list starts again). Returns the first entry's offset.
    UWORD orders(int first, std::initializer_list<OrderEntry> entries) {
        int i = first;
        for (OrderEntry e : entries) {
            const bool last           = i == first + int(entries.size()) - 1;
            e.next                    = last ? 0 : UWORD((i + 1) * sizeof(OrderEntry));
            mission_state.orders[i++] = e;
        }
        return UWORD(first * sizeof(OrderEntry));
    }
    static OrderEntry op(UBYTE code, UBYTE x = 0, UBYTE y = 0, UWORD thing = 0) {
        return {0, thing, x, y, 1, code};
    }
};
