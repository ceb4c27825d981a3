// quorsec-admin: inspect and administer a security data file from the shell.

#include <iostream>
#include <string>
#include <vector>

#include "EIniFile/RecordFormat.h"
#include "platform/runtime/InOutError.h"
#include "schema/ListedNames.h"
#include "schema/PasswordHash.h"
#include "schema/SecurityStore.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/Command.h"
#include "tools/quorsec-admin/ProgramArguments.h"
#include "tools/quorsec-admin/ServerOperand.h"

namespace quorsec {
namespace {

// The groups are joined in this order. FindCommand takes the first match, so on a repeated name an
// earlier group wins, and the help lists commands in the same order. The server's own table is not
// joined here: it is reached only through ForOperand.
std::vector<TCommand> AllCommands() {
  std::vector<TCommand> All;
  for (const auto &Group : {StoreCommands(), ListCommands(), MemberCommands(), LogonCommands(),
                            RepairCommands(), ServerAdminCommands()}) {
    All.insert(All.end(), Group.begin(), Group.end());
  }
  return All;
}

// Each command's usage line is followed by its summary, indented on a line of its own. The fixed
// text after the list holds the rules that apply to every command.
void PrintHelp(const std::vector<TCommand> &Commands, std::ostream &Out) {
  Out << "Usage: quorsec-admin COMMAND OPERANDS [--key KEY | --key-file PATH] "
         "[--lock-wait SECONDS]\n\n"
         "Commands:\n";
  for (const TCommand &Command : Commands) {
    Out << "  " << Command.Name << ' ' << Command.Operands << "\n      " << Command.Summary << '\n';
  }
  Out << R"(
A FILE without a directory is taken from the current directory. Without --key or
--key-file the empty file key is used; a key file's final newline is not part of the key.
add-user, passwd and logon read the password as one line of standard input when
--password is not given (a terminal does not echo it); empty input is the empty password.
logon prints "ok COUNT PREVIOUS-LOGON-TIME" on standard output; a refused logon prints
its reason (e.g. "Password Incorrect") on standard error, like every refusal, and exits 1.
test-access prints yes (exit 0) or no (exit 1, with the reason on standard error).
Account policy, each part off unless given: --hash stores a new password hashed (add-user,
passwd) and makes logon replace a plain one with its hash; logon --max-refused N locks a
user for --lockout-minutes M (default 30) after N wrong passwords in a row (unlock ends it);
logon --max-password-age D refuses a password older than D days. rehash hashes every plain
password, after copying the file to its backup name as repair does.
)";
  // This paragraph appears only in a build without password hashing.
  if (!PasswordHashingAvailable()) {
    Out << "This build has no password hashing (built without libsodium): --hash, rehash and the\n"
           "logon of a user whose password is stored hashed are refused (exit 3).\n";
  }
  Out << R"(Commands that only read (dump, get, users, groups, actions, test-access, check, repair)
and logon never create a missing file. users, groups and actions escape control bytes
as dump does. A file that holds entries but none in section Main was read
under a wrong key: every command refuses it (exit 3), and nothing is written.
Each command holds the file's lock while it works: shared by the commands that only
read (they need only the right to read the file), alone for the others. One that waits
longer than --lock-wait seconds (default 5, decimals allowed) for another process's lock
gives up (exit 3). Only a regular file is read or written: a FIFO, device, directory or
socket is refused (exit 3), and a new file is never created through a symbolic link.
)" << ServerOperandHelp()
      << "Exit codes: 0 done, 1 not found or refused, 2 usage error, 3 " << FailureExitHelp()
      << ".\n";
}

// Linear search over the joined table; returns a pointer into Commands, or null for an unknown
// name.
const TCommand *FindCommand(const std::vector<TCommand> &Commands, const std::string &Name) {
  for (const TCommand &Command : Commands) {
    if (Command.Name == Name) return &Command;
  }
  return nullptr;
}

// Parses the arguments, finds the command, checks its operand count, names the subject, runs the
// command and flushes. Each exception type is turned into an exit code and one line on standard
// error.
int Run(const std::vector<std::string> &Arguments) {
  const std::vector<TCommand> Commands = AllCommands();
  std::string Subject;  // the data file, named in every error line once it is known
  // Writes "quorsec-admin: SUBJECT: REASON", or leaves out the subject while it is empty, as it is
  // for errors raised before the operand is known.
  const auto Fail = [&Subject](int Code, const std::string &Reason) {
    std::cerr << "quorsec-admin: " << (Subject.empty() ? "" : Subject + ": ") << Reason << '\n';
    return Code;
  };
  try {
    const TCommandLine Line = ParseCommandLine(Arguments);
    // With --help, the help goes to standard output and ends in success. With no command at all,
    // it goes to standard error as a usage error.
    if (Line.Help || Line.Command.empty()) {
      PrintHelp(Commands, Line.Help ? std::cout : std::cerr);
      return Line.Help ? ExitDone : ExitUsage;
    }
    const TCommand *Command = FindCommand(Commands, Line.Command);
    if (Command == nullptr) throw EUsageError("unknown command " + Line.Command + " (see --help)");
    // The count must match exactly: one operand too many is as much a usage error as one too few.
    if (Line.Operands.size() != Command->OperandCount) {
      throw EUsageError("usage: quorsec-admin " + std::string(Command->Name) + ' ' +
                        std::string(Command->Operands));
    }
    const std::string &Operand = Line.Operands.front();
    // The subject is set before the command runs, so every error the command throws is reported
    // against its file or server.
    Subject = OperandSubject(Operand);
    // For a server URI, ForOperand may swap in the server's command of the same name.
    ForOperand(*Command, Operand).Run(Line, std::cout);
    // An answer that did not reach its reader is no answer.
    if (!std::cout.flush()) {
      // The failure concerns standard output, not the file, so the subject is left out of the
      // line.
      Subject.clear();
      return Fail(ExitFileError, "cannot write standard output");
    }
    return ExitDone;
  } catch (const EUsageError &Error) {
    // The clauses are tried in order, so the final std::exception and catch-all clauses only take
    // what no named type above them caught. Every one of those ends in exit code 3.
    return Fail(ExitUsage, Error.what());
  } catch (const ERefused &Error) {
    return Fail(ExitRefused, Error.what());
  } catch (const ENoLongerListed &Missing) {
    // Worded as the tool words every missing name, not as a setup dialog does.
    return Fail(ExitRefused, "no " + (Noun(NameKindOf(Missing.Kind())) + (' ' + Missing.Name())));
  } catch (const EInvalidEntry &Error) {
    return Fail(ExitRefused, Error.what());
  } catch (const ESecurityRefused &Error) {
    return Fail(ExitRefused, Error.what());
  } catch (const EStoreUnavailable &Error) {
    Subject.clear();  // the error names its server
    return Fail(ExitFileError, Error.what());
  } catch (const EFileError &Error) {
    return Fail(ExitFileError, Error.what());
  } catch (const EInOutError &Error) {
    Subject.clear();  // the error names its own path
    return Fail(ExitFileError, Error.what());
  } catch (const std::exception &Error) {
    return Fail(ExitFileError, Error.what());
  } catch (...) {
    // A thrown value that is not a std::exception still ends in one error line and an exit code,
    // not an abort.
    return Fail(ExitFileError, "unexpected error");
  }
}

}  // namespace
}  // namespace quorsec

// ProgramArguments drops the program's name, so Run sees the command first.
int main(int argc, char **argv) {
  return quorsec::Run(quorsec::ProgramArguments(argc, argv));
}
