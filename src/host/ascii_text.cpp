/*
 * Folds ASCII letters by range checks, without the locale, for comparisons that walk both texts
 * together.
 */
#include "host/ascii_text.h"

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

static int AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

int CompareIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int d = AsciiLower(static_cast<unsigned char>(*a)) - AsciiLower(static_cast<unsigned char>(*b));
    // Equal bytes with *a at 0 mean both texts have ended.
    if (d != 0 || *a == 0) return d;
  }
}

int SameNameIgnoringCase(const char* a, const char* b) { return CompareIgnoringCase(a, b) == 0; }
