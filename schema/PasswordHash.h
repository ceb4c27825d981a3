#pragma once
// Passwords stored as Argon2id strings. A stored password is either the plain text older
// programs wrote or such a string, told apart by its prefix; a string is only ever verified,
// never compared as text, so typing the stored string itself is refused.

#include <cstddef>
#include <string>

namespace quorsec {

inline const std::string HashedPasswordPrefix = "$argon2id$";

// What one hash costs: the shipped cost is libsodium's moderate one; tests lower it.
struct THashCost {
  unsigned long long Operations;
  std::size_t Memory;
};
THashCost ModerateHashCost();
THashCost InteractiveHashCost();

inline bool IsHashedPassword(const std::string &Stored) {
  return Stored.starts_with(HashedPasswordPrefix);
}

// False in a build without libsodium: it refuses to hash and to verify a hash.
bool PasswordHashingAvailable();
// Throws std::runtime_error when no password can be hashed here, so a change that would store a
// hash is refused before it writes anything.
void RequirePasswordHashing();

// A new salted Argon2id string for Password; throws std::runtime_error when libsodium cannot
// have the memory or the build has no libsodium.
std::string HashPassword(const std::string &Password, THashCost Cost);

// Whether Typed is the password Stored holds: verified against a hash, compared exactly with a
// plain one. Throws std::runtime_error for a hash in a build without libsodium.
bool PasswordMatches(const std::string &Stored, const std::string &Typed);

}  // namespace quorsec
