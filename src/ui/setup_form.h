// The setup dialog's contents without the dialog: what each control shows
// for the settings, and how OK reads the controls back into them.
#pragma once
#include "math/types.h"

struct Settings;

// Edit texts are read back with at most 127 characters.
enum { kSetupTextSize = 128, kSetupEditCount = 18, kSetupCheckCount = 10 };

struct SetupForm {
  char text[kSetupEditCount][kSetupTextSize];
  int checked[kSetupCheckCount];  // 1 set, 0 not
};

// Control id of entry index of the arrays (edits; check boxes and radio
// buttons), or -1; and back.
int SetupEditId(int index);
int SetupCheckId(int index);
int SetupEditIndex(int controlId);
int SetupCheckIndex(int controlId);

// What the dialog shows on opening: the settings and the padlock point.
void FillSetupForm(const Settings& s, const GeoPoint& lookAt, SetupForm* form);
// OK: every control back into the settings and the padlock point, with the
// absolute values, the limits of the rates and the last set radio winning.
void ReadSetupForm(const SetupForm& form, Settings* s, GeoPoint* lookAt);
