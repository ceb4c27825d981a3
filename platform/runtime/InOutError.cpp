/*
 * Builds the message of the file error as operation, path and cause: either the system's text for
 * the error code or a reason the caller gives. The code and the path are kept apart for callers to
 * test.
 */
#include "platform/runtime/InOutError.h"

#include <cstring>

namespace quorsec {

namespace {
std::string Describe(int ErrorCode, const std::string &Path, const std::string &Operation) {
  return Operation + " " + Path + ": " + std::strerror(ErrorCode);
}
}  // namespace

EInOutError::EInOutError(int ErrorCode, std::string Path, const std::string &Operation)
    : std::runtime_error(Describe(ErrorCode, Path, Operation)),
      FErrorCode(ErrorCode),
      FPath(std::move(Path)) {}

EInOutError::EInOutError(int ErrorCode, std::string Path, const std::string &Operation,
                         const std::string &Reason)
    : std::runtime_error(Operation + " " + Path + ": " + Reason),
      FErrorCode(ErrorCode),
      FPath(std::move(Path)) {}

}  // namespace quorsec
