#pragma once
// What logon and test-access answer, whether a data file or a server decided.

#include <ostream>
#include <string>

#include "schema/SecurityRules.h"

namespace quorsec {

// A refusal is an error line on standard error (ERefused), so standard output only ever carries
// "ok ...".
void RefuseUnlessAccepted(const TLogonResult &Result);
void PrintAcceptedLogon(const TLogonResult &Result, std::ostream &Out);

// "yes", or "no" and ERefused with the reason.
void ReplyToAccessTest(bool Allowed, const std::string &User, const std::string &Action,
                       std::ostream &Out);

}  // namespace quorsec
