// Built instead of PasswordHash.cpp where libsodium is missing (Debian has no MinGW-w64 build of
// it). Such a build keeps plain passwords working and refuses every hash: it writes none and
// never lets one through unverified.

#include <stdexcept>

#include "schema/PasswordHash.h"

namespace quorsec {

// No hash is ever computed here: the costs only fill the account policy's defaults.
THashCost ModerateHashCost() {
  return {0, 0};
}

THashCost InteractiveHashCost() {
  return {0, 0};
}

bool PasswordHashingAvailable() {
  return false;
}

void RequirePasswordHashing() {
  throw std::runtime_error(
      "this build has no password hashing (built without libsodium): passwords cannot be stored "
      "hashed");
}

std::string HashPassword(const std::string &, THashCost) {
  RequirePasswordHashing();
  return {};
}

bool PasswordMatches(const std::string &Stored, const std::string &Typed) {
  if (!IsHashedPassword(Stored)) return Stored == Typed;
  throw std::runtime_error(
      "this build has no password hashing (built without libsodium): a hashed password cannot be "
      "verified");
}

}  // namespace quorsec
