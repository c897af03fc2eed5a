// What the key file reader leaves out of a file, line by line, for the
// opt-in log: words of the section that give no binding, bindings of names
// that no command table row or engine command has, and value tokens that are
// no key name or modifier (read as the key of their first character).
#pragma once

enum KeyFileProblemKind {
  kKeyFileNotAnEntry = 1,     // no "=", too short, or the name too long
  kKeyFileUnknownCommand = 2,  // read, but no command of that name
  kKeyFileUnknownToken = 3,    // a value token read as its first character
};

enum { kKeyFileProblemTextSize = 48 };

struct KeyFileProblem {
  int line;  // from 1
  int kind;  // KeyFileProblemKind
  char text[kKeyFileProblemTextSize];  // the word, the name or the token (upper case), cut to fit
};

// Scans the file as the reader does; fills at most capacity problems and
// returns how many there were in all (-1 when the file cannot be opened).
int CheckKeyFile(const char* path, const char* section, KeyFileProblem* out, int capacity);
