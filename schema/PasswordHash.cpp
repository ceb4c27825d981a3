/*
 * Hashes and verifies passwords in libsodium's Argon2id string form, starting the library before
 * the first hash or verification.
 */
#include "schema/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace quorsec {

void RequirePasswordHashing() {
  // The static is set on the first call only; later calls reuse that result rather than start
  // libsodium again.
  static const bool Ready = sodium_init() >= 0;
  if (!Ready) throw std::runtime_error("libsodium cannot start: passwords cannot be hashed");
}

THashCost ModerateHashCost() {
  return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

THashCost InteractiveHashCost() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

bool PasswordHashingAvailable() {
  return true;
}

std::string HashPassword(const std::string &Password, THashCost Cost) {
  RequirePasswordHashing();
  char Hashed[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(Hashed, Password.data(), Password.size(), Cost.Operations, Cost.Memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("not enough memory to hash the password");
  }
  // The buffer holds the NUL-terminated string libsodium wrote, and the std::string is built up to
  // that NUL.
  return Hashed;
}

bool PasswordMatches(const std::string &Stored, const std::string &Typed) {
  // Text without the hash prefix is a plain password and must equal Typed byte for byte.
  if (!IsHashedPassword(Stored)) return Stored == Typed;
  // A string libsodium could not have written (too long, a NUL inside) matches nothing.
  if (Stored.size() >= crypto_pwhash_STRBYTES || Stored.find('\0') != std::string::npos) {
    return false;
  }
  RequirePasswordHashing();
  return crypto_pwhash_str_verify(Stored.c_str(), Typed.data(), Typed.size()) == 0;
}

}  // namespace quorsec
