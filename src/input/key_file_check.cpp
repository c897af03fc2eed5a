#include "input/key_file_check.h"

#include <cstdio>
#include <cstring>

#include "host/ascii_text.h"
#include "input/command_table.h"
#include "input/key_file.h"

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

// The reader's verdict on one word of the section.
void CheckWord(const char* word, int line, KeyFileProblem* out, int capacity, int* count) {
  if (std::strncmp(word, "//", 2) == 0) return;  // a comment is meant to be left out
  static KeyBindingTable scratch;
  static char copy[kKeyFileWordSize];
  ClearKeyBindingTable(&scratch);
  std::snprintf(copy, sizeof copy, "%s", word);
  ReadKeyBindingEntry(copy, &scratch);
  if (scratch.count == 0)
    Note(out, capacity, count, line, kKeyFileNotAnEntry, word);
  else if (!IsKnownCommand(scratch.items[0].name))
    Note(out, capacity, count, line, kKeyFileUnknownCommand, scratch.items[0].name);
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
