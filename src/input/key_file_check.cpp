#include "input/key_file_check.h"

#include <cstdio>
#include <cstring>

#include "host/ascii_text.h"
#include "input/command_table.h"
#include "input/key_file.h"
#include "input/key_tokens.h"

namespace {

int IsWhiteSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A byte as the reader sees it: nothing after a Ctrl-Z.
int NextByte(FILE* file, int* ended) {
  if (*ended) return EOF;
  int c = std::getc(file);
  if (c == kKeyFileEndOfText) *ended = 1;
  return *ended ? EOF : c;
}

int IsKnownCommand(const char* name) {
  if (FindCommandDescription(name)) return 1;
  for (const char* engine : EngineCommandNames)
    if (std::strcmp(engine, name) == 0) return 1;
  return 0;
}

void Note(KeyFileProblem* out, int capacity, int* count, int line, int kind, const char* text) {
  if (*count < capacity) {
    KeyFileProblem& p = out[*count];
    p.line = line;
    p.kind = kind;
    std::snprintf(p.text, sizeof p.text, "%.*s", static_cast<int>(sizeof p.text - 1), text);  // cut on purpose
  }
  ++*count;
}

int IsModifierToken(const char* token) {
  return std::strcmp(token, "SHIFT") == 0 || std::strcmp(token, "CONTROL") == 0 || std::strcmp(token, "ALT") == 0 ||
         std::strcmp(token, "INVERSE") == 0 || std::strcmp(token, "DOUBLE") == 0 || std::strncmp(token, "NZ", 2) == 0;
}

// A token longer than one character that the writer would not give its code
// was read as its first character: CTRL is the key C.
int IsFallbackToken(const char* token) {
  if (std::strlen(token) < 2 || IsModifierToken(token)) return 0;
  char written[kKeyTokenSize];
  KeyTokenForCode(CodeForKeyToken(token), written, sizeof written);
  return std::strcmp(written, token) != 0;
}

// The value tokens of an entry (upper-cased by the reader) split as the
// reader splits them; each fallback token noted.
void CheckValueTokens(const char* values, int line, KeyFileProblem* out, int capacity, int* count) {
  char token[kKeyFileProblemTextSize];
  const char* v = values;
  while (*v) {
    while (*v && (*v == ',' || *v == '=' || static_cast<signed char>(*v) <= 32)) ++v;
    size_t n = 0;
    const char* start = v;
    while (*v && *v != ',' && *v != '=' && static_cast<signed char>(*v) > 32) ++v;
    n = static_cast<size_t>(v - start);
    if (n == 0 || n >= sizeof token) continue;
    std::memcpy(token, start, n);
    token[n] = 0;
    if (IsFallbackToken(token)) Note(out, capacity, count, line, kKeyFileUnknownToken, token);
  }
}

// The reader's verdict on one word of the section.
void CheckWord(const char* word, int line, KeyFileProblem* out, int capacity, int* count) {
  if (std::strncmp(word, "//", 2) == 0) return;  // a comment is meant to be left out
  static KeyBindingTable scratch;
  static char copy[kKeyFileWordSize];
  static char values[kKeyFileWordSize];  // the reader cuts copy's tokens apart
  ClearKeyBindingTable(&scratch);
  std::snprintf(copy, sizeof copy, "%s", word);
  const char* equals = std::strchr(word, '=');
  size_t n = 0;
  for (const char* p = equals ? equals + 1 : ""; *p && n < sizeof values - 1; ++p) values[n++] = AsciiUpper(*p);
  values[n] = 0;
  ReadKeyBindingEntry(copy, &scratch);
  if (scratch.count == 0)
    Note(out, capacity, count, line, kKeyFileNotAnEntry, word);
  else if (!IsKnownCommand(scratch.items[0].name))
    Note(out, capacity, count, line, kKeyFileUnknownCommand, scratch.items[0].name);
  else
    CheckValueTokens(values, line, out, capacity, count);
}

}  // namespace

int CheckKeyFile(const char* path, const char* section, KeyFileProblem* out, int capacity) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return -1;
  SkipKeyFileByteOrderMark(file);
  int ended = 0;
  char header[kKeyFileWordSize + 2];
  std::snprintf(header, sizeof header, "[%s]", section);
  static char word[kKeyFileWordSize];
  int count = 0;
  int line = 1;
  int inSection = 0;
  int c = NextByte(file, &ended);
  while (c != EOF) {
    if (IsWhiteSpace(c)) {
      if (c == '\n') ++line;
      c = NextByte(file, &ended);
      continue;
    }
    size_t n = 0;
    int overlong = 0;
    int bracket = 0;
    const int wordLine = line;
    for (; c != EOF && !IsWhiteSpace(c); c = NextByte(file, &ended)) {
      if (c == '[') bracket = 1;
      if (n < sizeof word - 1)
        word[n++] = static_cast<char>(c);
      else
        overlong = 1;
    }
    word[n] = 0;
    if (!inSection) {
      inSection = !overlong && SameNameIgnoringCase(word, header);
    } else if (bracket) {
      inSection = 0;
    } else if (overlong) {
      Note(out, capacity, &count, wordLine, kKeyFileNotAnEntry, word);
    } else {
      CheckWord(word, wordLine, out, capacity, &count);
    }
  }
  std::fclose(file);
  return count;
}
