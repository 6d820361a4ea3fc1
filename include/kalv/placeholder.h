// KALV_PLACEHOLDER marks a routine that stands in until the module that owns
// it is written: a weak definition, which the real one replaces at link time
// without any other change. Grep for it to see what is still missing.
#pragma once

#define KALV_PLACEHOLDER __attribute__((weak))
