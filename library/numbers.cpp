// Numbers as text: decimal without leading zeros, ten fixed decimal digits,
// eight hexadecimal digits.
#include "library/utils.h"

const ULONG powers_of_ten[10] = {1000000000, 100000000, 10000000, 1000000, 100000,
                                 10000,      1000,      100,      10,      1};
const char hex_digits[16]     = {'0', '1', '2', '3', '4', '5', '6', '7',
                                 '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

namespace {

// The digit of one power of ten, by subtraction; the value keeps the rest.
char take_digit(ULONG& value, ULONG power) {
    char digit = '0';
    while (value >= power) {
        value -= power;
        digit++;
    }
    return digit;
}

} // namespace

void NumberToString(char* buffer, ULONG value) {
    char* out = buffer;
    for (ULONG power : powers_of_ten) {
        const char digit = take_digit(value, power);
        if (digit != '0' || out != buffer) *out++ = digit;
    }
    if (out == buffer) *out++ = '0';
    *out = '\0';
}

void NumberToDigits(char* buffer, ULONG value) {
    for (int i = 0; i < 10; i++)
        buffer[i] = take_digit(value, powers_of_ten[i]);
}

void NumberToHex(char* buffer, ULONG value) {
    for (int i = 0; i < 8; i++)
        buffer[i] = hex_digits[(value >> (28 - 4 * i)) & 15];
}
