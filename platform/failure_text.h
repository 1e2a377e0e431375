// The words for a failure a worker caught and handed to the calling thread,
// which reports it (a worker out of memory could not).
#pragma once

#include <exception>
#include <string>

namespace platform {

// what() of a std::exception, else "unexpected failure."; failure is not null.
inline std::string FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unexpected failure.";
}

}  // namespace platform
