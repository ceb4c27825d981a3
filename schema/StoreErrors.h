#pragma once
// What an operation on the security data throws when it writes nothing, whichever home holds it.

#include <stdexcept>

namespace quorsec {

// A change the store would not make: a name missing or taken, a group still in use, a caller who
// may not change anything. Nothing was written.
class ESecurityRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A group was not deleted because a user is still in it.
class EGroupInUse : public ESecurityRefused {
 public:
  using ESecurityRefused::ESecurityRefused;
};

// The store cannot be worked on at all: a data file that is missing or that the file key does not
// open, a server that cannot be reached, refuses the connection or lacks its schema. The message
// names the file or the server, never a key or a password, and is never taken for a refused
// logon.
class EStoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorsec
