// Paths of the build tree as Windows programs under Wine see them: Wine
// shows the Linux root as drive Z:.
#pragma once
#include <string>

inline std::string WinePath(const std::string& linuxPath) {
  std::string p = linuxPath;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p.size() > 0 && p[0] == '\\' ? "Z:" + p : p;
}
