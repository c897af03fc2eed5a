// The motion dialog's contents (its head tracking part too) without the dialog: what each control shows
// for the settings, and how OK reads them back (each number limited to its
// range; a text that is no number gives the range's low end).
#pragma once

struct Settings;

enum { kMotionTextSize = 128, kMotionEditCount = 17, kMotionCheckCount = 10 };

struct MotionForm {
  char text[kMotionEditCount][kMotionTextSize];
  int checked[kMotionCheckCount];
};

int MotionEditId(int index);
int MotionCheckId(int index);

void FillMotionForm(const Settings& s, MotionForm* form);
void ReadMotionForm(const MotionForm& form, Settings* s);
