#pragma once
// A FILE operand that names a server: ServerOperand.cpp, or NoServerMode.cpp in a build without
// libpq, which refuses every server URI (EUsageError) before anything is opened.

#include <memory>
#include <string>
#include <string_view>

#include "schema/SecurityStore.h"
#include "tools/quorsec-admin/Command.h"

namespace quorsec {

// How error lines name Operand: a server by host, port and database only, as its URI may hold a
// password.
std::string OperandSubject(const std::string &Operand);

// The server Operand names, connected; null for a data file.
std::unique_ptr<TSecurityStore> ServerStoreFor(const std::string &Operand);

// The server's own command of Command's name when Operand is a server URI, else Command.
const TCommand &ForOperand(const TCommand &Command, const std::string &Operand);

// The help's lines on a FILE that names a server, as this build treats one.
std::string_view ServerOperandHelp();
// What exit code 3 stands for in this build, for the help.
std::string_view FailureExitHelp();

}  // namespace quorsec
