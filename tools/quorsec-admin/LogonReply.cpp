/*
 * Turns a logon result or an access test into the tool's answer: accepted logons and allowed
 * actions print to Out, everything else becomes ERefused, exit 1.
 */
#include "tools/quorsec-admin/LogonReply.h"

#include "tools/quorsec-admin/CommandLine.h"

namespace quorsec {

void RefuseUnlessAccepted(const TLogonResult &Result) {
  if (Result.Outcome == TLogonOutcome::Accepted) return;
  std::string Reason = LogonRefusalMessage(Result);
  if (!Reason.empty() && Reason.back() == '\xFE') Reason.pop_back();  // a dialog's marker only
  throw ERefused(Reason);
}

void PrintAcceptedLogon(const TLogonResult &Result, std::ostream &Out) {
  Out << "ok " << Result.AccessCount << ' ' << DateTimeToStr(Result.PreviousAccess) << '\n';
}

void ReplyToAccessTest(bool Allowed, const std::string &User, const std::string &Action,
                       std::ostream &Out) {
  // The "no" is printed before the throw, so standard output still answers while the exit code is
  // 1.
  Out << (Allowed ? "yes" : "no") << '\n';
  if (!Allowed) throw ERefused("user " + User + " may not perform action " + Action);
}

}  // namespace quorsec
