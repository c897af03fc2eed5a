#include "win32/wave_reader.h"

#include <cstdlib>
#include <cstring>

namespace {

const FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
const FOURCC kFormatChunk = mmioFOURCC('f', 'm', 't', ' ');
const FOURCC kDataChunk = mmioFOURCC('d', 'a', 't', 'a');
// Format tag through bits per sample: the part every format chunk has.
const LONG kFormatFixedBytes = 16;

}  // namespace

WaveReader::WaveReader()
    : format(nullptr), file(nullptr), riffChunk(), dataChunk(), dataSize(0), memoryImage(nullptr) {}

WaveReader::~WaveReader() {
  Close();
  FreeFormat();
}

void WaveReader::FreeFormat() {
  std::free(format);
  format = nullptr;
}

HRESULT WaveReader::Open(const char* fileName) {
  if (fileName == nullptr) return E_INVALIDARG;
  // A reader opened again starts from nothing: no handle of the earlier
  // file left open, no size of it reported for the new one.
  Close();
  FreeFormat();
  dataSize = 0;

  file = mmioOpenA(const_cast<char*>(fileName), nullptr, MMIO_ALLOCBUF | MMIO_READ);
  if (file == nullptr) {
    HRESULT hr = OpenResource(fileName);
    if (FAILED(hr)) return hr;
  }

  HRESULT hr = ReadHeader();
  if (FAILED(hr)) {
    Close();
    return hr;
  }
  hr = ResetToData();
  if (SUCCEEDED(hr)) dataSize = dataChunk.cksize;
  return hr;
}

HRESULT WaveReader::OpenResource(const char* name) {
  HRSRC found = FindResourceA(nullptr, name, "WAVE");
  if (found == nullptr) found = FindResourceA(nullptr, name, "WAV");
  if (found == nullptr) return E_FAIL;
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) return E_FAIL;
  DWORD size = SizeofResource(nullptr, found);
  if (size == 0) return E_FAIL;
  const void* bytes = LockResource(loaded);
  if (bytes == nullptr) return E_FAIL;

  memoryImage = static_cast<char*>(std::malloc(size));
  if (memoryImage == nullptr) return E_FAIL;
  std::memcpy(memoryImage, bytes, size);
  MMIOINFO info = {};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = memoryImage;
  info.cchBuffer = static_cast<LONG>(size);
  file = mmioOpenA(nullptr, &info, MMIO_ALLOCBUF | MMIO_READ);
  if (file == nullptr) {
    std::free(memoryImage);
    memoryImage = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WaveReader::ReadHeader() {
  FreeFormat();
  if (mmioDescend(file, &riffChunk, nullptr, 0) != MMSYSERR_NOERROR) return E_FAIL;
  if (riffChunk.ckid != FOURCC_RIFF || riffChunk.fccType != kWave) return E_FAIL;

  MMCKINFO formatChunk = {};
  formatChunk.ckid = kFormatChunk;
  if (mmioDescend(file, &formatChunk, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
  if (formatChunk.cksize < static_cast<DWORD>(kFormatFixedBytes)) return E_FAIL;

  PCMWAVEFORMAT fixed;
  static_assert(sizeof fixed == kFormatFixedBytes, "PCMWAVEFORMAT is the fixed part");
  if (mmioRead(file, reinterpret_cast<HPSTR>(&fixed), kFormatFixedBytes) != kFormatFixedBytes) return E_FAIL;

  if (fixed.wf.wFormatTag == WAVE_FORMAT_PCM) {
    format = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX)));
    if (format == nullptr) return E_FAIL;
    std::memcpy(format, &fixed, sizeof fixed);
    format->cbSize = 0;
  } else {
    WORD extra = 0;
    if (mmioRead(file, reinterpret_cast<HPSTR>(&extra), sizeof extra) != sizeof extra) return E_FAIL;
    format = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX) + extra));
    if (format == nullptr) return E_FAIL;
    std::memcpy(format, &fixed, sizeof fixed);
    format->cbSize = extra;
    if (mmioRead(file, reinterpret_cast<HPSTR>(format) + sizeof(WAVEFORMATEX), extra) != extra) {
      FreeFormat();
      return E_FAIL;
    }
  }

  if (mmioAscend(file, &formatChunk, 0) != MMSYSERR_NOERROR) {
    FreeFormat();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT WaveReader::ResetToData() {
  if (file == nullptr) return CO_E_NOTINITIALIZED;
  if (mmioSeek(file, static_cast<LONG>(riffChunk.dwDataOffset + sizeof(FOURCC)), SEEK_SET) == -1) return E_FAIL;
  dataChunk.ckid = kDataChunk;
  if (mmioDescend(file, &dataChunk, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
  return S_OK;
}

HRESULT WaveReader::Read(BYTE* destination, DWORD count, DWORD* read) {
  if (file == nullptr) return CO_E_NOTINITIALIZED;
  if (destination == nullptr || read == nullptr) return E_INVALIDARG;
  *read = 0;

  MMIOINFO info;
  if (mmioGetInfo(file, &info, 0) != MMSYSERR_NOERROR) return E_FAIL;
  DWORD n = count < dataChunk.cksize ? count : dataChunk.cksize;
  dataChunk.cksize -= n;
  for (DWORD i = 0; i < n; ++i) {
    if (info.pchNext == info.pchEndRead) {
      // The file's buffer is used up: refill it; still empty means the file
      // ends before its data chunk does.
      if (mmioAdvance(file, &info, MMIO_READ) != MMSYSERR_NOERROR || info.pchNext == info.pchEndRead) {
        mmioSetInfo(file, &info, 0);
        return E_FAIL;
      }
    }
    destination[i] = static_cast<BYTE>(*info.pchNext);
    ++info.pchNext;
  }
  if (mmioSetInfo(file, &info, 0) != MMSYSERR_NOERROR) return E_FAIL;
  *read = n;
  return S_OK;
}

HRESULT WaveReader::Close() {
  if (file != nullptr) mmioClose(file, 0);
  file = nullptr;
  std::free(memoryImage);
  memoryImage = nullptr;
  return S_OK;
}
