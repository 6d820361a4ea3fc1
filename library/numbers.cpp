// Numbers as text: decimal without leading zeros, ten fixed decimal digits,
// eight hexadecimal digits; and the two readers of numbers in options.
#include "library/utils.h"

#include <cstring>

const ULONG powers_of_ten[10] = {1000000000, 100000000, 10000000, 1000000, 100000,
                                 10000,      1000,      100,      10,      1};
const char hex_digits[16]     = {'0', '1', '2', '3', '4', '5', '6', '7',
                                 '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

namespace {

// The digit of one power of ten, by subtraction; the value keeps the rest.
char take_digit(ULONG& value, ULONG power) {
    char digit = '0';
    // Runs at most nine times as long as value is below ten times power, which the descending
    // order of the powers ensures.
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
        // A zero is dropped only while nothing has been written: 1050 loses its six leading zeros
        // but keeps the inner one. The buffer needs 11 bytes for the longest number.
        if (digit != '0' || out != buffer) *out++ = digit;
    }
    if (out == buffer) *out++ = '0';
    *out = '\0';
}

// Writes exactly ten characters and no closing zero: 42 becomes 0000000042.
void NumberToDigits(char* buffer, ULONG value) {
    for (int i = 0; i < 10; i++)
        buffer[i] = take_digit(value, powers_of_ten[i]);
}

// Also writes no closing zero; the top four bits come first.
void NumberToHex(char* buffer, ULONG value) {
    for (int i = 0; i < 8; i++)
        buffer[i] = hex_digits[(value >> (28 - 4 * i)) & 15];
}

// Stops at the first character that is no digit, so "12x" gives 12 and text without digits gives
// 0. A minus wraps around: "-1" sets all bits.
ULONG read_decimal(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    ULONG value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<ULONG>(*text - '0');
    return negative ? 0u - value : value;
}

// Works from the last character back. Any character but 0-9 and A-F, lower case included, still
// takes up a place as a zero: "1G2" gives 0x102.
ULONG hex_to_int(const char* text) {
    ULONG value       = 0;
    unsigned position = 0;
    for (size_t i = std::strlen(text); i-- > 0; position += 4) {
        const char c = text[i];
        ULONG digit  = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<ULONG>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<ULONG>(c - 'A' + 10);
        else
            continue;
        // Digits beyond the eighth from the right are dropped, as a shift of 32 or more is
        // undefined.
        if (position < 32) value |= digit << position;
    }
    return value;
}
