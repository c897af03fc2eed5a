// The scenario language: its parsed line, its command table and the
// helpers that the command groups share. A group of commands lives in a
// file of its own and adds its rows with
//   const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);
#pragma once
#include "standin.h"

const int kMaxTokens = 32;
const int kTokenSize = 512;

struct Line {
  int count;
  char token[kMaxTokens][kTokenSize];
  char rest[kMaxTokens][1024];  // the raw text from token i to the end
};

// A command's action gets the line and the index of its first argument
// (after the command's name); 1: done, 0: bad arguments (the run stops
// with the command's usage).
typedef int (*CommandAction)(const Line& l, int first);

struct CommandRow {
  const char* name;   // one or more words: "load", "traffic add", "option menus"
  const char* usage;  // as the README shows it
  int minArgs;        // arguments after the name
  int maxArgs;        // kAnyArgs: no limit
  CommandAction run;
};
const int kAnyArgs = kMaxTokens;

// Adds rows to the language; the array must live as long as the program.
int RegisterCommands(const CommandRow* rows, int count);
// Every row, in registration order: count of rows, and row i.
int CommandCount();
const CommandRow* CommandAt(int i);

// ---- helpers for actions ----
bool Is(const Line& l, int i, const char* word);
bool ParseDouble(const char* text, double* out);
bool ParseInt(const char* text, long* out);
bool ParseInt64(const char* text, long long* out);
// The value of "key=value" or "key value" among tokens from index start.
const char* KeyValue(const Line& l, int start, const char* key);
// "to main|child" among tokens from start; fallback when absent, null when
// the word after "to" is neither.
HWND TargetFrom(const Line& l, int start, HWND fallback);
const char* WindowName(HWND w);
// Records "error line=N WHY" for the line being run and returns 0.
int Bad(const char* why);
int ScenarioLineNumber();
// The line being run as written (texts that keep their backslashes).
const char* ScenarioRawLine();

// ---- shared between the groups ----
void UnloadModule();  // FreeLibrary, then the registry and the key file are recorded
void UnloadOtherImages();  // the images loaded by `load FILE` still loaded
void ApplyTrafficTracks(int frame, int frames);
void EndTrafficTracks();
void DriftTraffic();  // after traffic drift on: every aircraft a step north
void RecordTrafficFrame(int frame);  // one line: the list as the container holds it
void ApplyMotionFlight(double dt);  // scenario_motion.cpp: the flight moved on by one frame
void AdvanceTracker();  // after tracker start: the head tracker's counter moves, unless frozen
