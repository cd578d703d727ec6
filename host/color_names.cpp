// Colour name tables, sorted by name (by key for the short codes): they are searched by halving.
#include "color.h"

namespace color_tables {

// Splits a 24-bit number into red, green and blue bytes in that order, with the braces that
// initialise an rgb member: 0xFFAA00 becomes 255, 170, 0.
#define VU_RGB(hex)                                                               \
  {                                                                               \
    static_cast<uint8_t>((hex) >> 16), static_cast<uint8_t>(((hex) >> 8) & 0xFF), \
        static_cast<uint8_t>((hex)&0xFF)                                          \
  }

// Rows stay in ascending byte order, where a blank comes before the letters, so "B" stands ahead
// of "BL"; a row out of order can be missed by find_name. Names are seven characters,
// blank-padded, and longer ones are cut, which is why CHARCOAL is stored as "CHARCOA". The
// position of a row matters too: kDisplayColors refers to rows here by number, counted from zero
// (BLACK is 4). A row added in the middle shifts the numbers after it, and the count of 43 is
// repeated where recognise searches the table.
const NamedColor kNamedColors[43] = {
    {"A      ", VU_RGB(0x808080)}, {"AQUA   ", VU_RGB(0x00FFFF)}, {"B      ", VU_RGB(0x0000FF)},
    {"BL     ", VU_RGB(0x000000)}, {"BLACK  ", VU_RGB(0x000000)}, {"BLUE   ", VU_RGB(0x0000FF)},
    {"BR     ", VU_RGB(0xA05000)}, {"BROWN  ", VU_RGB(0xA05000)}, {"C      ", VU_RGB(0x00FFFF)},
    {"CHARCOA", VU_RGB(0x4F4F4F)}, {"CREAM  ", VU_RGB(0xE8D898)}, {"CYAN   ", VU_RGB(0x00FFFF)},
    {"DAGRAY ", VU_RGB(0x404040)}, {"G      ", VU_RGB(0x00FF00)}, {"GOLD   ", VU_RGB(0xFFAA00)},
    {"GR     ", VU_RGB(0x808080)}, {"GRAY   ", VU_RGB(0x808080)}, {"GREEN  ", VU_RGB(0x00FF00)},
    {"GREY   ", VU_RGB(0x808080)}, {"LILAC  ", VU_RGB(0xE06090)}, {"LIME   ", VU_RGB(0xC0FF81)},
    {"LTGRAY ", VU_RGB(0xC0C0C0)}, {"MAGENTA", VU_RGB(0xFF00FF)}, {"MAROON ", VU_RGB(0x700000)},
    {"O      ", VU_RGB(0xFF8000)}, {"OLIVE  ", VU_RGB(0x2A8307)}, {"ORANGE ", VU_RGB(0xFF8000)},
    {"P      ", VU_RGB(0x703070)}, {"PINK   ", VU_RGB(0xFF0080)}, {"PURPLE ", VU_RGB(0x703070)},
    {"R      ", VU_RGB(0xFF0000)}, {"RBK    ", VU_RGB(0x191919)}, {"RED    ", VU_RGB(0xFF0000)},
    {"ROSE   ", VU_RGB(0xFF6060)}, {"SALMON ", VU_RGB(0xFF0055)}, {"STEEL  ", VU_RGB(0x3883A8)},
    {"TAN    ", VU_RGB(0xE0A860)}, {"VIOLET ", VU_RGB(0xB090D0)}, {"W      ", VU_RGB(0xFFFFFF)},
    {"WH     ", VU_RGB(0xFFFFFF)}, {"WHITE  ", VU_RGB(0xFFFFFF)}, {"Y      ", VU_RGB(0xFFFF00)},
    {"YELLOW ", VU_RGB(0xFFFF00)},
};

// Named-colour entries by number: BLACK 4, BLUE 5, BROWN 7, CYAN 11, GRAY 16, GREEN 17,
// MAGENTA 22, ORANGE 26, PINK 28, RED 32, WHITE 40, YELLOW 42.
const DisplayColor kDisplayColors[15] = {
    {{'D', 'M', 'B', 'L', 'A', 'C', 'K', ' '}, 0, 9, 4},
    {{'D', 'M', 'B', 'L', 'U', 'E', ' ', ' '}, 0, 1, 5},
    {{'D', 'M', 'B', 'R', 'O', 'W', 'N', ' '}, 0, 12, 7},
    {{'D', 'M', 'C', 'Y', 'A', 'N', ' ', ' '}, 0, 5, 11},
    {{'D', 'M', 'G', 'R', 'A', 'Y', ' ', ' '}, 0, 11, 16},
    {{'D', 'M', 'G', 'R', 'E', 'E', 'N', ' '}, 0, 4, 17},
    {{'D', 'M', 'M', 'A', 'G', 'E', 'N', 'T'}, 0, 10, 22},
    {{'D', 'M', 'O', 'R', 'A', 'N', 'G', 'E'}, 0, 8, 26},
    {{'D', 'M', 'P', 'I', 'N', 'K', ' ', ' '}, 0, 3, 28},
    {{'D', 'M', 'R', 'E', 'D', ' ', ' ', ' '}, 0, 2, 32},
    {{'D', 'M', 'W', 'H', 'I', 'T', 'E', ' '}, 0, 7, 40},
    {{'D', 'M', 'Y', 'E', 'L', 'L', 'O', 'W'}, 0, 6, 42},
    {{'S', 'Y', 'S', 'B', 'A', 'C', 'K', ' '}, 0, 13, 40},
    {{'S', 'Y', 'S', 'F', 'O', 'R', 'E', ' '}, 0, 15, 4},
    {{'S', 'Y', 'S', 'S', 'E', 'C', 'B', ' '}, 0, 14, 16},
};

// Only these rows of the short-code table are known; other short codes are not colours.
const ShortCode kShortCodes[] = {
    {{0x01, 0x00}, VU_RGB(0x000000)}, {{0x01, 0x90}, VU_RGB(0x191717)}, {{0x01, 0xC0}, VU_RGB(0x171918)},
    {{0x02, 0x00}, VU_RGB(0xFFFFFF)}, {{0xDF, 0x00}, VU_RGB(0x53098C)},
};
// Taken from the array, so the search range follows when a row is added. The new row must keep the
// keys ascending as unsigned bytes, because parse_short_code finds them with a lower bound over
// memcmp.
const size_t kShortCodeCount = sizeof(kShortCodes) / sizeof(kShortCodes[0]);

#undef VU_RGB

}  // namespace color_tables
