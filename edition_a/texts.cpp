// Edition A's texts are the source's as they stand.
#include "frontend/text_table.h"

const TextReplacements edition_text_replacements = {nullptr, 0};
