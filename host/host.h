// Everything the host offers the game's code.
#pragma once

#include "host/dos.h"
#include "host/dpmi.h"
#include "host/keyboard.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/pic.h"
#include "host/pit.h"
#include "host/ports.h"
