// The key assignment file: the section [Keyboard] of
// "<root>\Sightvantage2004.cfg", read once at start-up, written at shut-down.
#pragma once
#include <cstdio>

#include "input/key_bindings.h"

enum { kKeyFileWordSize = 1024 };  // words of at most 1023 characters

inline constexpr char kKeyFileName[] = "Sightvantage2004.cfg";
inline constexpr char kKeyFileBackupName[] = "Sightvantage2004.cfg.bak";
inline constexpr char kKeyFileSection[] = "Keyboard";
// Ctrl-Z ends a file read in text mode; the reader stops there on every
// platform, also where the C library does not do it itself.
inline constexpr int kKeyFileEndOfText = 0x1A;

// Reads past a UTF-8 byte order mark at the file's start, else rewinds.
void SkipKeyFileByteOrderMark(FILE* file);

// Appends the section's entries to table; 1 when the file could be opened.
// The file is read as text: a UTF-8 byte order mark at its start is skipped
// and a Ctrl-Z ends it.
// A word longer than 1023 characters is no entry and no header (a "[" in it
// still ends the section); an entry whose command name has 32 characters or
// more is skipped.
int ReadKeyBindings(const char* path, const char* section, KeyBindingTable* table);
// Reads one entry word (modified in place) into table, as the file reader
// does for each word of the section.
void ReadKeyBindingEntry(char* word, KeyBindingTable* table);
// Writes the section with CRLF line ends; 0 when the stream reported an error.
int WriteKeyBindings(FILE* file, const char* section, const KeyBindingTable* table);
// Writes the section into a new file beside path and puts it in path's place
// only when all of it was written; otherwise path stays as it was. 1 on success.
int SaveKeyBindings(const char* path, const char* section, const KeyBindingTable* table);

// Start-up and shut-down: the file under the simulator's root folder (nothing
// happens for an empty root). The results follow the two above. The file is
// written only when table differs from asRead (the table as read at
// start-up), and a missing one only for a table that holds a binding. A file
// that exists is first copied to Sightvantage2004.cfg.bak; when that fails,
// nothing is written (0).
int LoadKeyAssignmentFile(const char* rootDir, KeyBindingTable* table);
int SaveKeyAssignmentFile(const char* rootDir, const KeyBindingTable* table, const KeyBindingTable* asRead);
