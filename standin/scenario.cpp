// The scenario language: one command per line, run in order, each found
// in the command table. See standin/scenarios/README.md for the commands
// and the record they leave.
#include "scenario.h"

#include "inject.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// ---- the table: groups of rows registered by their files ----
struct CommandGroup {
  const CommandRow* rows;
  int count;
};
const int kGroupCapacity = 32;
CommandGroup g_groups[kGroupCapacity];
int g_groupCount = 0;

int g_lineNumber = 0;
const char* g_rawLine = "";  // the line being run, as written
int g_status = 0;
FILE* g_scenario = nullptr;  // the file being run

// Open repeat blocks: where the body starts, and how often it still runs.
struct RepeatBlock {
  long offset;  // of the line after "repeat N"
  int line;     // number of the "repeat N" line
  long remaining;
};
const int kRepeatDepth = 8;
const long kRepeatLimit = 10000000;
const long long kRunLineLimit = 200000000;  // lines run in all, repeats counted
RepeatBlock g_repeats[kRepeatDepth];
int g_repeatCount = 0;
long long g_linesRun = 0;
const int kStatusUnknown = 1;
const int kStatusStopped = 4;

void Tokenize(const char* text, Line* line) {
  line->count = 0;
  const char* p = text;
  while (*p && line->count < kMaxTokens) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    if (!*p || *p == '#') break;
    int i = line->count++;
    std::snprintf(line->rest[i], sizeof line->rest[i], "%s", p);
    // Trailing comment and blanks leave the rest as well.
    char* r = line->rest[i];
    for (char* c = r; *c; ++c)
      if (*c == '#' && c > r && (c[-1] == ' ' || c[-1] == '\t')) {
        *c = 0;
        break;
      }
    for (size_t n = std::strlen(r); n > 0 && std::isspace(static_cast<unsigned char>(r[n - 1]));) r[--n] = 0;
    int n = 0;
    char* out = line->token[i];
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') {
        if (*p == '\\' && p[1]) ++p;
        if (n < kTokenSize - 1) out[n++] = *p;
        ++p;
      }
      if (*p == '"') ++p;
    } else {
      while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
        if (n < kTokenSize - 1) out[n++] = *p;
        ++p;
      }
    }
    out[n] = 0;
    // An unquoted rest keeps its text; a quoted one is the token itself.
    if (r[0] == '"') std::snprintf(r, sizeof line->rest[i], "%s", out);
  }
}

Line g_line;  // one parsed line; large, so kept out of the stack

// Number of the row's name words that the line starts with, 0 when it does not.
int NameWords(const CommandRow& row, const Line& l) {
  int words = 0;
  const char* p = row.name;
  while (*p) {
    const char* end = std::strchr(p, ' ');
    size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (words >= l.count || std::strlen(l.token[words]) != n || std::strncmp(l.token[words], p, n) != 0) return 0;
    ++words;
    p += n;
    while (*p == ' ') ++p;
  }
  return words;
}

// The row with the longest name that the line starts with.
const CommandRow* FindRow(const Line& l, int* words) {
  const CommandRow* best = nullptr;
  *words = 0;
  for (int i = 0; i < CommandCount(); ++i) {
    const CommandRow* row = CommandAt(i);
    int n = NameWords(*row, l);
    if (n > *words) {
      best = row;
      *words = n;
    }
  }
  return best;
}

void RecordUnknown(int number, const Line& l) {
  char quoted[1200];
  QuoteText(l.rest[0], quoted, sizeof quoted);
  Rec("error line=%d unknown %s", number, quoted);
  g_status = kStatusUnknown;
}

// Runs one line through its row: 1 done (or unknown, recorded), 0 stop.
int RunLine(const Line& l) {
  int words;
  const CommandRow* row = FindRow(l, &words);
  if (!row) {
    RecordUnknown(g_lineNumber, l);
    return 1;
  }
  int args = l.count - words;
  if (args >= row->minArgs && args <= row->maxArgs && row->run(l, words)) return 1;
  Rec("error line=%d usage: %s", g_lineNumber, row->usage);
  std::fprintf(stderr, "standin: line %d: usage: %s\n", g_lineNumber, row->usage);
  Rec("stopped at line=%d", g_lineNumber);
  g_status = kStatusStopped;
  return 0;
}

void RecordLookupsOutsideFrames() {
  if (LookupCount() == 0) return;
  char ids[2048];
  FormatLookupIds(ids, sizeof ids);
  Rec("lookups outside-frame n=%d ids=%s", LookupCount(), ids);
}

bool IsOption(const Line& l) { return l.count >= 1 && std::strcmp(l.token[0], "option") == 0; }

// ---- rows of the language itself ----
int Note(const Line& l, int first) {
  Rec("note %s", l.count > first ? l.rest[first] : "");
  return 1;
}

int RecordCommands(const Line&, int) {
  for (int i = 0; i < CommandCount(); ++i) Rec("usage %s", CommandAt(i)->usage);
  return 1;
}

int Repeat(const Line& l, int first) {
  long n;
  if (!ParseInt(l.token[first], &n) || n < 0 || n > kRepeatLimit) return 0;
  if (g_repeatCount >= kRepeatDepth) return Bad("repeat: nested too deep");
  if (n > 0) {
    g_repeats[g_repeatCount++] = {std::ftell(g_scenario), g_lineNumber, n};
    return 1;
  }
  // Zero times: on after the matching end-repeat (the blocks are checked
  // before the run starts).
  static char text[4096];
  static Line skipped;
  for (int depth = 1; depth > 0 && std::fgets(text, sizeof text, g_scenario);) {
    ++g_lineNumber;
    Tokenize(text, &skipped);
    if (Is(skipped, 0, "repeat")) ++depth;
    if (Is(skipped, 0, "end-repeat")) --depth;
  }
  return 1;
}

int EndRepeat(const Line&, int) {
  if (g_repeatCount == 0) return Bad("end-repeat without repeat");
  RepeatBlock& b = g_repeats[g_repeatCount - 1];
  if (--b.remaining > 0) {
    std::fseek(g_scenario, b.offset, SEEK_SET);
    g_lineNumber = b.line;
  } else {
    --g_repeatCount;
  }
  return 1;
}

// Real time passes; the simulated clock stays.
int SleepLine(const Line& l, int first) {
  long ms;
  if (!ParseInt(l.token[first], &ms) || ms < 0 || ms > 600000) return 0;
  Sleep(static_cast<DWORD>(ms));
  return 1;
}

// Every repeat has its end-repeat, nested at most kRepeatDepth deep: else
// the line at fault is recorded and the run does not start.
void CheckRepeatBlocks(int number, const Line& l, int* depth, int* openedAt) {
  if (g_status == kStatusStopped) return;
  const char* why = nullptr;
  if (Is(l, 0, "repeat")) {
    if (*depth < kRepeatDepth) openedAt[*depth] = number;
    if (++*depth > kRepeatDepth) why = "repeat: nested too deep";
  } else if (Is(l, 0, "end-repeat")) {
    if (*depth == 0) why = "end-repeat without repeat";
    else --*depth;
  }
  if (number < 0 && *depth > 0) {
    number = openedAt[*depth - 1];
    why = "repeat without end-repeat";
  }
  if (!why) return;
  Rec("error line=%d %s", number, why);
  Rec("stopped at line=%d", number);
  g_status = kStatusStopped;
}

// ---- lines run while a module dialog is open ----
// Lines that cannot run inside a module's dialog: an unload there frees the
// code on the stack, a load or an end leaves the dialog behind, and blocks
// and options belong to the file.
bool RefusedInDialog(const char* name) {
  static const char* const kRefused[] = {"load", "unload", "terminate", "repeat", "end-repeat", "option",
                                         "measure-frames"};
  for (const char* r : kRefused) {
    size_t n = std::strlen(r);
    if (std::strncmp(name, r, n) == 0 && (name[n] == 0 || name[n] == ' ')) return true;
  }
  return false;
}

Line g_dialogLine;  // the line run inside a dialog: the outer one is still in use

// The row of a line and whether its arguments can be counted in.
const CommandRow* DialogLineRow(const char* text, Line* l, int* words) {
  Tokenize(text, l);
  const CommandRow* row = l->count > 0 ? FindRow(*l, words) : nullptr;
  if (!row || RefusedInDialog(row->name)) return nullptr;
  int args = l->count - *words;
  return args >= row->minArgs && args <= row->maxArgs ? row : nullptr;
}

void RunDialogLine(const char* text, int number) {
  const int outerNumber = g_lineNumber;
  const char* outerRaw = g_rawLine;
  g_lineNumber = number;
  g_rawLine = text;
  Line& l = g_dialogLine;
  int words = 0;
  const CommandRow* row = DialogLineRow(text, &l, &words);
  Rec("dialog-do line=%d %s", number, text);
  if (row && !row->run(l, words)) {
    // Inside the dialog the run cannot stop: the line is recorded as bad
    // and the stand-in exits with 4 at the end.
    Rec("error line=%d usage: %s", number, row->usage);
    g_status = kStatusStopped;
  }
  g_lineNumber = outerNumber;
  g_rawLine = outerRaw;
}

int DialogDo(const Line& l, int first) {
  static Line checked;
  int words = 0;
  if (!DialogLineRow(l.rest[first], &checked, &words)) return 0;
  SetDialogLineRunner(RunDialogLine);
  return CmdDialogDo(l.rest[first], g_lineNumber);
}

const CommandRow kRows[] = {
    {"note", "note TEXT", 0, kAnyArgs, Note},
    {"dialog-do", "dialog-do LINE", 1, kAnyArgs, DialogDo},
    {"repeat", "repeat N", 1, 1, Repeat},
    {"end-repeat", "end-repeat", 0, 0, EndRepeat},
    {"sleep", "sleep MS", 1, 1, SleepLine},
    {"record-commands", "record-commands", 0, 0, RecordCommands},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace

int RegisterCommands(const CommandRow* rows, int count) {
  if (g_groupCount >= kGroupCapacity) return 0;
  g_groups[g_groupCount++] = {rows, count};
  return 1;
}

int CommandCount() {
  int n = 0;
  for (int g = 0; g < g_groupCount; ++g) n += g_groups[g].count;
  return n;
}

const CommandRow* CommandAt(int i) {
  for (int g = 0; g < g_groupCount; ++g) {
    if (i < g_groups[g].count) return &g_groups[g].rows[i];
    i -= g_groups[g].count;
  }
  return nullptr;
}

bool Is(const Line& l, int i, const char* word) { return i < l.count && std::strcmp(l.token[i], word) == 0; }

bool ParseDouble(const char* text, double* out) {
  char* end;
  double v = std::strtod(text, &end);
  if (end == text || *end) return false;
  *out = v;
  return true;
}

bool ParseInt(const char* text, long* out) {
  char* end;
  long v = std::strtol(text, &end, 0);
  if (end == text || *end) return false;
  *out = v;
  return true;
}

bool ParseInt64(const char* text, long long* out) {
  char* end;
  long long v = std::strtoll(text, &end, 0);
  if (end == text || *end) return false;
  *out = v;
  return true;
}

const char* KeyValue(const Line& l, int start, const char* key) {
  size_t n = std::strlen(key);
  for (int i = start; i < l.count; ++i) {
    if (std::strncmp(l.token[i], key, n) == 0 && l.token[i][n] == '=') return l.token[i] + n + 1;
    if (std::strcmp(l.token[i], key) == 0 && i + 1 < l.count) return l.token[i + 1];
  }
  return nullptr;
}

HWND TargetFrom(const Line& l, int start, HWND fallback) {
  for (int i = start; i + 1 < l.count; ++i)
    if (Is(l, i, "to")) {
      if (Is(l, i + 1, "main")) return g_mainWindow;
      if (Is(l, i + 1, "child")) return g_childWindow;
      Bad("to wants main or child");
      return nullptr;
    }
  return fallback;
}

const char* WindowName(HWND w) { return w == g_mainWindow ? "main" : "child"; }

int Bad(const char* why) {
  Rec("error line=%d %s", g_lineNumber, why);
  return 0;
}

int ScenarioLineNumber() { return g_lineNumber; }

const char* ScenarioRawLine() { return g_rawLine; }

int ReadOptions(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  static char text[4096];
  Line& line = g_line;
  int number = 0;
  int depth = 0;
  int openedAt[kRepeatDepth] = {};
  while (std::fgets(text, sizeof text, f)) {
    ++number;
    Tokenize(text, &line);
    CheckRepeatBlocks(number, line, &depth, openedAt);
    if (!IsOption(line)) continue;
    int words;
    if (!FindRow(line, &words) || words < 2) {
      RecordUnknown(number, line);
      continue;
    }
    g_lineNumber = number;
    if (!RunLine(line)) break;
    Rec("option %s", line.rest[1]);
  }
  line.count = 0;
  CheckRepeatBlocks(-1, line, &depth, openedAt);
  g_lineNumber = 0;
  std::fclose(f);
  return 1;
}

int RunScenario(const char* path) {
  if (g_status == kStatusStopped) return g_status;
  FILE* f = std::fopen(path, "rb");
  if (!f) return 2;
  g_scenario = f;
  static char text[4096];
  Line& line = g_line;
  while (std::fgets(text, sizeof text, f)) {
    ++g_lineNumber;
    Tokenize(text, &line);
    if (line.count < 1 || IsOption(line)) continue;
    if (++g_linesRun > kRunLineLimit) {
      Bad("the run is too long");
      Rec("stopped at line=%d", g_lineNumber);
      g_status = kStatusStopped;
      break;
    }
    Rec("> %d: %s", g_lineNumber, line.rest[0]);
    ResetLookups();
    g_rawLine = text;
    int go = RunLine(line);
    RecordLookupsOutsideFrames();
    if (!go) break;
  }
  std::fclose(f);
  g_scenario = nullptr;
  if (g_module) {
    Rec("note implicit unload at the end of the scenario");
    UnloadModule();
  }
  UnloadOtherImages();
  return g_status;
}
