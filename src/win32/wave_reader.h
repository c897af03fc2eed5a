// Reads a RIFF WAVE file through the multimedia file functions: checks the
// form, copies the format chunk and hands out the data chunk's bytes in
// pieces, never past its end. Result codes are COM-style (negative: failure).
#pragma once
#include <windows.h>
#include <mmsystem.h>

struct WaveReader {
  WAVEFORMATEX* format;  // owned copy of the format chunk (18 bytes + extra), or null
  HMMIO file;            // null when closed
  MMCKINFO riffChunk;
  MMCKINFO dataChunk;  // its size counts the bytes not yet handed out
  DWORD dataSize;      // of the data chunk, set by a successful open
  char* memoryImage;   // the copy of a resource opened as a memory file, or null

  WaveReader();
  ~WaveReader();
  WaveReader(const WaveReader&) = delete;
  WaveReader& operator=(const WaveReader&) = delete;

  // On success the reader stands at the first data byte. A name that is no
  // file is looked for as a "WAVE" or "WAV" resource of the executable.
  HRESULT Open(const char* fileName);
  WAVEFORMATEX* GetFormat() const { return format; }
  DWORD GetSize() const { return dataSize; }
  HRESULT ResetToData();
  // At most count bytes, fewer at the end of the data; 0 once it is exhausted.
  HRESULT Read(BYTE* destination, DWORD count, DWORD* read);
  HRESULT Close();

 private:
  HRESULT OpenResource(const char* name);
  HRESULT ReadHeader();
  void FreeFormat();
};
