#include "e2e/standin_run.h"
#include "support/wine_path.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Works depth first, because RemoveDirectoryA removes only an empty folder. A missing dir is no
// error: the search finds nothing and the failure of the last call is ignored.
void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = dir + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileA refuses a read-only file.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(h, &found));
    // An open search handle can keep the folder from going away, so it is closed before the
    // removal.
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}

void MakeDirs(const std::string& dir) {
  // Starts behind the drive root: for C:\a\b it creates C:\a at i=4 and C:\a\b at i=6. For a
  // folder that exists already the call just fails, which is ignored.
  for (size_t i = 3; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '\\') CreateDirectoryA(dir.substr(0, i).c_str(), nullptr);
}

void CopyFiles(const std::string& from, const char* pattern, const std::string& to) {
  MakeDirs(to);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((from + "\\" + pattern).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    CopyFileA((from + "\\" + found.cFileName).c_str(), (to + "\\" + found.cFileName).c_str(), FALSE);
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

bool WriteText(const std::string& path, const std::string& text) {
  // Binary mode keeps the line ends as the caller wrote them; text mode would turn the "\r\n" of a
  // config file into "\r\r\n".
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return lines;
  std::string line;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // Keeps a last line without a line end, as a process killed in the middle of writing can leave
  // it.
  if (!line.empty()) lines.push_back(line);
  std::fclose(f);
  return lines;
}

std::string TestFolderName() {
  // The info is null outside a running test. The slash that gtest puts into the names of
  // parameterized tests cannot be part of a folder name, hence the replacement below.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "NoTest";
  for (char& c : name)
    if (c == '/' || c == '\\' || c == ':') c = '_';
  return name;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

MenuItem ParseMenuItem(const std::string& line) {
  MenuItem item;
  // "<prefix> N separator" | "<prefix> N popup "text" items=M" | "<prefix> N id=.. checked=.. grayed=.. "text""
  size_t space = line.find(' ');
  item.position = std::atoi(line.c_str() + space + 1);
  // A caption may itself contain the word, so a line with a quote is never taken for a separator.
  item.separator = line.find(" separator") != std::string::npos && line.find('"') == std::string::npos;
  item.popup = line.find(" popup ") != std::string::npos;
  // A field the line does not have comes back as "", which atoi turns into 0.
  item.id = std::atoi(Field(line, "id").c_str());
  item.checked = std::atoi(Field(line, "checked").c_str());
  item.grayed = std::atoi(Field(line, "grayed").c_str());
  item.caption = QuotedText(line);
  return item;
}

}  // namespace

std::string StandinRun::Dump() const {
  std::string out = "record of " + root + (finished ? "" : " (did not finish)") + ":\n";
  size_t from = lines.size() > 400 ? lines.size() - 400 : 0;
  if (from) out += "  ...\n";
  for (size_t i = from; i < lines.size(); ++i) out += "  " + lines[i] + "\n";
  return out;
}

std::vector<std::string> StandinRun::With(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (StartsWith(l, prefix)) out.push_back(l);
  return out;
}

// Matches a prefix, not a word: "frame 1" also counts frame 10, so callers end it with a space.
int StandinRun::Count(const std::string& prefix) const { return static_cast<int>(With(prefix).size()); }

std::string StandinRun::First(const std::string& prefix) const {
  for (const std::string& l : lines)
    if (StartsWith(l, prefix)) return l;
  return "";
}

bool StandinRun::Has(const std::string& line) const {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

bool StandinRun::Ended() const { return !lines.empty() && lines.back() == "end"; }

StandinRun RunStandin(const std::string& scenario, const std::vector<ExtraFile>& files, unsigned long timeoutMs,
                      const std::string& moduleBuild) {
  StandinRun run;
  std::string root = WinePath(SV_E2E_WORK) + "\\" + TestFolderName();
  run.root = root;
  RemoveTree(root);
  MakeDirs(root + "\\Modules");
  std::string module = WinePath(moduleBuild.empty() ? SV_E2E_MODULE : moduleBuild.c_str());
  if (!CopyFileA(module.c_str(), (root + "\\Modules\\Sightvantage2004.dll").c_str(), FALSE)) {
    ADD_FAILURE() << "cannot copy " << module;
    return run;
  }
#ifdef SV_EFFECT_SOUND_DIR
  // The module's own effect sounds where it looks for them, as in an
  // installed simulator (an extra file may replace one).
  CopyFiles(WinePath(SV_EFFECT_SOUND_DIR), "*.wav", root + "\\Sightvantage\\Sound");
#endif
  for (const ExtraFile& f : files) {
    // An extra file may lie in a folder below the root.
    std::string path = root + "\\" + f.name;
    MakeDirs(path.substr(0, path.find_last_of('\\')));
    WriteText(path, f.text);
  }
  std::string scenarioPath = root + "\\scenario.txt";
  std::string recordPath = root + "\\record.txt";
  // Every run starts from an empty registry key: tests run in any order.
  WriteText(scenarioPath, "registry-clear\n" + scenario);

  std::string standin = WinePath(SV_E2E_STANDIN);
  std::string command = "\"" + standin + "\" \"" + root + "\" \"" + scenarioPath + "\" \"" + recordPath + "\"";
  // CreateProcessA takes a writable, zero-terminated buffer, and the string's iterators leave the
  // zero out.
  std::vector<char> commandLine(command.begin(), command.end());
  commandLine.push_back(0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(standin.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, root.c_str(), &si,
                      &pi)) {
    ADD_FAILURE() << "cannot start " << standin << " error " << GetLastError();
    return run;
  }
  run.started = true;
  DWORD wait = WaitForSingleObject(pi.hProcess, timeoutMs);
  if (wait == WAIT_OBJECT_0) {
    run.finished = true;
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    run.exitCode = code;
  } else {
    // TerminateProcess returns before the process is gone, so wait for it before its record is
    // read. The 9 is not copied into run.exitCode, which stays 0: look at finished first.
    TerminateProcess(pi.hProcess, 9);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  run.lines = ReadLines(recordPath);
  if (!run.finished) ADD_FAILURE() << "standin did not finish within " << timeoutMs << " ms\n" << run.Dump();
  return run;
}

std::string ReadScenarioFile(const std::string& name) {
  std::string text;
  FILE* f = std::fopen((WinePath(SV_E2E_SCENARIOS) + "\\" + name).c_str(), "rb");
  if (!f) return text;
  int c;
  while ((c = std::fgetc(f)) != EOF) text.push_back(static_cast<char>(c));
  std::fclose(f);
  return text;
}

std::string Field(const std::string& line, const std::string& key) {
  std::string probe = key + "=";
  size_t at = 0;
  while ((at = line.find(probe, at)) != std::string::npos) {
    // The key must start the line or follow a space, so "id" does not match inside "grid=5".
    if (at == 0 || line[at - 1] == ' ') {
      size_t start = at + probe.size();
      // The value ends at the next space even inside quotes: caption="Probe dialog" gives just
      // "Probe with its opening quote. QuotedText reads such a text whole.
      size_t end = line.find(' ', start);
      return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    at += probe.size();
  }
  return "";
}

std::string QuotedText(const std::string& line) {
  size_t open = line.find('"');
  if (open == std::string::npos) return "";
  std::string out;
  for (size_t i = open + 1; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') break;
    // An escaped quote or backslash stands for itself, and \x41 becomes the character A; there i
    // moves on past the two hex digits.
    if (c == '\\' && i + 1 < line.size()) {
      char n = line[++i];
      if (n == 'x' && i + 2 < line.size()) {
        out.push_back(static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16)));
        i += 2;
      } else {
        out.push_back(n);
      }
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::vector<FrameLine> Frames(const StandinRun& run) {
  std::vector<FrameLine> frames;
  for (const std::string& l : run.With("frame ")) {
    FrameLine f;
    f.number = std::atoi(l.c_str() + 6);
    f.to = Field(l, "to");
    f.via = Field(l, "via");
    f.passed = std::atoi(Field(l, "passed").c_str());
    f.lookups = std::atoi(Field(l, "lookups").c_str());
    std::string ids = Field(l, "ids");
    // For "12,7" this takes 12 up to the comma at 2, goes on at 3, takes 7 and stops as no comma
    // is left. An empty list adds nothing.
    for (size_t p = 0; p < ids.size();) {
      size_t comma = ids.find(',', p);
      f.ids.push_back(std::atoi(ids.substr(p, comma == std::string::npos ? std::string::npos : comma - p).c_str()));
      if (comma == std::string::npos) break;
      p = comma + 1;
    }
    frames.push_back(f);
  }
  return frames;
}

// Separators are passed over because their id is the default 0 and would answer a search for 0.
int MenuSnapshot::Checked(int id) const {
  for (const MenuItem& item : popup)
    if (!item.separator && item.id == id) return item.checked;
  return -1;
}

std::vector<MenuSnapshot> Menus(const StandinRun& run) {
  std::vector<MenuSnapshot> menus;
  for (const std::string& l : run.lines) {
    if (StartsWith(l, "menu top=")) {
      MenuSnapshot m;
      m.top = std::atoi(Field(l, "top").c_str());
      m.sizes = Field(l, "sizes");
      menus.push_back(m);
    } else if (menus.empty()) {
      // Lines before the first "menu top=" have no snapshot to go to, and back() on an empty
      // vector is undefined.
      continue;
    } else if (l == "menu fourth missing") {
      menus.back().fourthMissing = true;
    } else if (StartsWith(l, "menu items=")) {
      menus.back().items = std::atoi(Field(l, "items").c_str());
      menus.back().popups = std::atoi(Field(l, "popups").c_str());
    } else if (StartsWith(l, "menu-item ")) {
      menus.back().fourth.push_back(ParseMenuItem(l));
    } else if (StartsWith(l, "popup-item ")) {
      menus.back().popup.push_back(ParseMenuItem(l));
    }
  }
  return menus;
}

std::map<std::string, std::string> Registry(const StandinRun& run, int n) {
  std::vector<std::map<std::string, std::string>> blocks;
  bool inBlock = false;
  for (const std::string& l : run.lines) {
    if (StartsWith(l, "registry-key present")) {
      blocks.emplace_back();
      inBlock = true;
    } else if (inBlock && StartsWith(l, "registry ")) {
      std::string pair = l.substr(9);
      // Splits at the first '=' only, so a value may contain more of them.
      size_t eq = pair.find('=');
      blocks.back()[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    } else {
      // Any other line closes the block; later "registry " lines are ignored until the next
      // "registry-key present".
      inBlock = false;
    }
  }
  // An empty map can mean no block at all, an n past the last one or a key without values.
  if (blocks.empty()) return {};
  if (n < 0) return blocks.back();
  return n < static_cast<int>(blocks.size()) ? blocks[n] : std::map<std::string, std::string>{};
}
