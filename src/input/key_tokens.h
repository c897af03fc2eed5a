// The key token of a binding in the key assignment file: a KeyNameTable name,
// one character, or one of the module's own number forms for inputs that
// neither can carry (Escape, the Shift key, joystick buttons 31..128, ...).
#pragma once
#include <cstddef>
#include <cstdint>

#include "input/input_codes.h"

enum { kKeyTokenSize = 32 };

// A prefix followed by a decimal number n stands for the code
// firstCode + (n - firstNumber), for codes firstCode..lastCode.
struct CodeTokenForm {
  char prefix[24];
  int64_t firstCode;
  int64_t lastCode;
  int64_t firstNumber;
};

enum { kCodeTokenForms = 6 };

// The writer uses the first form that holds the code; the reader tries them
// only after the KeyNameTable knew no such name.
inline constexpr CodeTokenForm CodeTokenForms[kCodeTokenForms] = {
    {"KEY_", 0, 255, 0},
    {"JOYSTICK_1_BUTTON_", 340, 437, 31},
    {"JOYSTICK_2_BUTTON_", 540, 637, 31},
    {"JOYSTICK_3_BUTTON_", 740, 837, 31},
    {"JOYSTICK_4_BUTTON_", 940, 1037, 31},
    {"CODE_", INT32_MIN, INT32_MAX, INT32_MIN},
};

// The token the writer gives the code, into out (at least kKeyTokenSize).
void KeyTokenForCode(InputCode code, char* out, size_t size);
// The code a key token read from the file stands for: the KeyNameTable name,
// else one of the number forms above, else the token's first character
// (0 for an empty token).
InputCode CodeForKeyToken(const char* token);
