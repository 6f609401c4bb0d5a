// The bundled faces' resource file, embedded as it is by the assembler (the build writes the file
// and names it in FontsData.h); Typography registers it with the resource system.
#include "FontsData.h"

asm(".section .rodata.velto_fonts,\"a\"\n"
    ".balign 16\n"
    ".type velto_fonts_rcc, @object\n"
    "velto_fonts_rcc:\n"
    ".incbin \"" VELTO_FONTS_RCC "\"\n"
    ".size velto_fonts_rcc, . - velto_fonts_rcc\n"
    ".previous\n");

extern "C" const unsigned char velto_fonts_rcc[];

namespace velto::ui::kit::detail {
const unsigned char* fontsResourceData() { return velto_fonts_rcc; }
}  // namespace velto::ui::kit::detail
