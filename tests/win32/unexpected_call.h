// What a mock COM method answers when the code under test should never call
// it: the test fails, as Wine's own tests fail on a call they did not expect.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

inline HRESULT UnexpectedCall(const char* method) {
  ADD_FAILURE() << "unexpected call of " << method;
  return E_NOTIMPL;
}
