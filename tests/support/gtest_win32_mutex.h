// The win32 thread variant of the cross compiler (the one the module is
// built with, so that it runs on Windows XP) has no std::mutex or
// std::condition_variable. GoogleTest names them only for its Notification,
// which no test of this project uses; these stand-ins let it compile and
// would still work, by spinning, if it ever were used. No Windows header
// here: this file is included into every test source.
#pragma once
#include <atomic>
#include <mutex>

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS)
namespace std {

class mutex {
 public:
  mutex() = default;
  mutex(const mutex&) = delete;
  mutex& operator=(const mutex&) = delete;
  void lock() {
    while (held_.exchange(true, memory_order_acquire)) {
    }
  }
  bool try_lock() { return !held_.exchange(true, memory_order_acquire); }
  void unlock() { held_.store(false, memory_order_release); }

 private:
  atomic<bool> held_{false};
};

class condition_variable {
 public:
  void notify_all() {}
  void notify_one() {}
  template <class Predicate>
  void wait(unique_lock<mutex>& lock, Predicate ready) {
    while (!ready()) {
      lock.unlock();
      lock.lock();
    }
  }
};

}  // namespace std
#endif
