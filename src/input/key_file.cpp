#include "input/key_file.h"

#include <cstdlib>
#include <cstring>

#include "host/ascii_text.h"
#include "host/host_paths.h"
#include "host/platform_dialogs.h"
#include "input/key_tokens.h"

namespace {

int IsWhiteSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Bytes above 127 count as separators too: they compare as negative chars.
int IsSeparator(char c) { return c == ',' || static_cast<signed char>(c) <= 32; }

struct WordReader {
  FILE* file;
  int ended;  // Ctrl-Z or the end of the file was met
};

int NextByte(WordReader* reader) {
  if (reader->ended) return EOF;
  int c = std::getc(reader->file);
  if (c == EOF || c == kKeyFileEndOfText) {
    reader->ended = 1;
    return EOF;
  }
  return c;
}

struct Word {
  char text[kKeyFileWordSize];
  int overlong;    // more than 1023 characters: text holds nothing usable
  int hasBracket;  // a "[" anywhere in the word
};

// The next white-space separated word; 0 at the end of the file.
int NextWord(WordReader* reader, Word* word) {
  int c;
  do {
    c = NextByte(reader);
  } while (c != EOF && IsWhiteSpace(c));
  if (c == EOF) return 0;
  size_t n = 0;
  word->overlong = 0;
  word->hasBracket = 0;
  for (; c != EOF && !IsWhiteSpace(c); c = NextByte(reader)) {
    if (c == '[') word->hasBracket = 1;
    if (n < kKeyFileWordSize - 1)
      word->text[n++] = static_cast<char>(c);
    else
      word->overlong = 1;
  }
  word->text[n] = 0;
  return 1;
}

void UpperCase(char* s) {
  for (; *s; ++s)
    *s = AsciiUpper(*s);
}

long ClampNz(const char* digits) {
  long nz = std::strtol(digits, nullptr, 10);
  if (nz < 0) return 0;
  if (nz > kNzMax) return kNzMax;
  return nz;
}

void ApplyValueToken(const char* token, KeyBinding* b) {
  if (std::strcmp(token, "SHIFT") == 0) {
    b->modifiers |= ModShift;
  } else if (std::strcmp(token, "CONTROL") == 0) {
    b->modifiers |= ModControl;
  } else if (std::strcmp(token, "ALT") == 0) {
    b->modifiers |= ModAlt;
  } else if (std::strcmp(token, "INVERSE") == 0) {
    b->modifiers |= ModInverse;
  } else if (std::strcmp(token, "DOUBLE") == 0) {
    b->doubleAction = 1;
  } else if (std::strncmp(token, "NZ", 2) == 0) {
    b->nz = static_cast<int32_t>(ClampNz(token + 2));
  } else {
    b->code = CodeForKeyToken(token);
  }
}

}  // namespace

// Notepad begins a UTF-8 file with a byte order mark; it is no part of the
// first word.
void SkipKeyFileByteOrderMark(FILE* file) {
  unsigned char mark[3];
  size_t n = std::fread(mark, 1, sizeof mark, file);
  if (n == sizeof mark && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) return;
  std::rewind(file);
}

void ReadKeyBindingEntry(char* word, KeyBindingTable* table) {
  char* equals = std::strchr(word, '=');
  if (!equals || std::strlen(word) < 2 || std::strncmp(word, "//", 2) == 0) return;
  UpperCase(equals);

  KeyBinding b = {};
  const char* p = word;
  while (p < equals && IsSeparator(*p)) ++p;
  const char* nameStart = p;
  while (p < equals && !IsSeparator(*p)) ++p;
  size_t nameLength = static_cast<size_t>(p - nameStart);
  // A cut name would be another command's name, or none.
  if (nameLength >= kBindingNameSize) return;
  std::memcpy(b.name, nameStart, nameLength);

  // A further "=" in the value part only separates tokens. Separators at the
  // end leave an empty token, which is the key token of code 0.
  char* v = equals + 1;
  for (int more = *v != 0; more;) {
    while (*v && (IsSeparator(*v) || *v == '=')) ++v;
    char* token = v;
    while (*v && !IsSeparator(*v) && *v != '=') ++v;
    more = *v != 0;
    *v = 0;
    ApplyValueToken(token, &b);
    if (more) ++v;
  }
  AddKeyBinding(table, b);
}

int ReadKeyBindings(const char* path, const char* section, KeyBindingTable* table) {
  FILE* file = std::fopen(path, "rt");
  if (!file) return 0;
  SkipKeyFileByteOrderMark(file);
  WordReader reader = {file, 0};
  char header[kKeyFileWordSize + 2];
  int headerFits = std::snprintf(header, sizeof header, "[%s]", section) < static_cast<int>(sizeof header);
  // Kept off the host thread's stack; the file is read on that one thread.
  static Word word;
  int inSection = 0;
  while (NextWord(&reader, &word)) {
    if (!inSection) {
      inSection = headerFits && !word.overlong && SameNameIgnoringCase(word.text, header);
      continue;
    }
    if (word.hasBracket) {
      inSection = 0;
      continue;
    }
    if (!word.overlong) ReadKeyBindingEntry(word.text, table);
  }
  std::fclose(file);
  return 1;
}

int WriteKeyBindings(FILE* file, const char* section, const KeyBindingTable* table) {
  std::fprintf(file, "[%s]\r\n\r\n", section);
  int count = table->count;
  if (count > table->capacity) count = table->capacity;
  if (count > kKeyBindingCapacity) count = kKeyBindingCapacity;
  for (int i = 0; i < count; ++i) {
    const KeyBinding& b = table->items[i];
    char token[kKeyTokenSize];
    KeyTokenForCode(b.code, token, sizeof token);
    // A leading separator keeps a name that begins with "//" from reading
    // back as a comment; the reader skips it.
    const char* lead = std::strncmp(b.name, "//", 2) == 0 ? "," : "";
    std::fprintf(file, "%s%.*s=%s", lead, static_cast<int>(kBindingNameSize - 1), b.name, token);
    if (b.modifiers & ModShift) std::fputs(",SHIFT", file);
    if (b.modifiers & ModControl) std::fputs(",CONTROL", file);
    if (b.modifiers & ModAlt) std::fputs(",ALT", file);
    if (b.modifiers & ModInverse) std::fputs(",INVERSE", file);
    if (b.doubleAction) std::fputs(",DOUBLE", file);
    if (b.nz != 0) std::fprintf(file, ",NZ%d", static_cast<int>(b.nz));
    std::fputs("\r\n", file);
  }
  std::fputs("\r\n", file);
  return std::ferror(file) ? 0 : 1;
}

int SaveKeyBindings(const char* path, const char* section, const KeyBindingTable* table) {
  char temporary[kHostPathSize + 8];
  int n = std::snprintf(temporary, sizeof temporary, "%s.new", path);
  if (n < 0 || static_cast<size_t>(n) >= sizeof temporary) return 0;
  FILE* file = std::fopen(temporary, "wb");
  if (!file) return 0;
  int written = WriteKeyBindings(file, section, table);
  if (std::fflush(file) != 0) written = 0;
  if (std::fclose(file) != 0) written = 0;
  if (written && PlatformReplaceFile(temporary, path)) return 1;
  std::remove(temporary);
  return 0;
}

int LoadKeyAssignmentFile(const char* rootDir, KeyBindingTable* table) {
  char path[kHostPathSize];
  if (!BuildRootPath(rootDir, kKeyFileName, path, sizeof path)) return 0;
  return ReadKeyBindings(path, kKeyFileSection, table);
}

int SaveKeyAssignmentFile(const char* rootDir, const KeyBindingTable* table, const KeyBindingTable* asRead) {
  // An unchanged table leaves the file as the user keeps it: comments,
  // entries the reader could not take, and a file it could not read at all.
  if (SameKeyBindings(table, asRead)) return 0;
  char path[kHostPathSize];
  char backup[kHostPathSize];
  if (!BuildRootPath(rootDir, kKeyFileName, path, sizeof path) ||
      !BuildRootPath(rootDir, kKeyFileBackupName, backup, sizeof backup))
    return 0;
  const int copied = PlatformCopyFile(path, backup);
  if (copied == kFileCopyFailed) return 0;
  if (copied == kFileCopyNoSource && table->count <= 0) return 0;
  return SaveKeyBindings(path, kKeyFileSection, table);
}
