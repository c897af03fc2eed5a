// Texts compared the way the host and the key file treat names: ASCII
// letters without regard to case, every other byte as it is.
#pragma once

char AsciiUpper(char c);
// <0, 0, >0 as strcmp, letters folded to lower case.
int CompareIgnoringCase(const char* a, const char* b);
// 1 when equal without regard to case.
int SameNameIgnoringCase(const char* a, const char* b);
