#include "input/key_tokens.h"

#include <cstdio>
#include <cstring>

namespace {

// One character carries a code when the reader gives it back unchanged: not a
// separator, not upper-cased into another letter, not ending the section,
// not splitting the entry.
int SingleCharacterCarries(InputCode code) {
  if (code < 33 || code > 127) return 0;
  if (code == ',' || code == '=' || code == '[') return 0;
  if (code >= 'a' && code <= 'z') return 0;
  return 1;
}

// Decimal digits only (a sign for forms that reach below 0), at most 10 of
// them; 1 and the value when the text is such a number.
int ParseFormNumber(const char* text, int allowSign, int64_t* value) {
  int negative = 0;
  if (allowSign && *text == '-') {
    negative = 1;
    ++text;
  }
  int digits = 0;
  int64_t v = 0;
  for (; *text; ++text, ++digits) {
    if (*text < '0' || *text > '9' || digits == 10) return 0;
    v = v * 10 + (*text - '0');
  }
  if (digits == 0) return 0;
  *value = negative ? -v : v;
  return 1;
}

int CodeFromForms(const char* token, InputCode* code) {
  for (const CodeTokenForm& form : CodeTokenForms) {
    size_t n = std::strlen(form.prefix);
    if (std::strncmp(token, form.prefix, n) != 0) continue;
    int64_t number = 0;
    if (!ParseFormNumber(token + n, form.firstCode < 0, &number)) continue;
    int64_t value = form.firstCode + (number - form.firstNumber);
    if (value < form.firstCode || value > form.lastCode) continue;
    *code = static_cast<InputCode>(value);
    return 1;
  }
  return 0;
}

}  // namespace

void KeyTokenForCode(InputCode code, char* out, size_t size) {
  if (size == 0) return;
  if (const KeyNameEntry* row = FindKeyByCode(code)) {
    std::snprintf(out, size, "%s", row->name);
    return;
  }
  if (SingleCharacterCarries(code)) {
    std::snprintf(out, size, "%c", static_cast<char>(code));
    return;
  }
  for (const CodeTokenForm& form : CodeTokenForms) {
    if (code < form.firstCode || code > form.lastCode) continue;
    std::snprintf(out, size, "%s%lld", form.prefix,
                  static_cast<long long>(code - form.firstCode + form.firstNumber));
    return;
  }
}

InputCode CodeForKeyToken(const char* token) {
  InputCode code = 0;
  if (FindKeyByName(token, &code)) return code;
  if (CodeFromForms(token, &code)) return code;
  return static_cast<unsigned char>(token[0]);
}
