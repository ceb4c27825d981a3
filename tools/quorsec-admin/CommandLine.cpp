/*
 * Turns the program's argument list into a TCommandLine. Arguments that do not start with "--",
 * and every argument after a lone "--", are positional: the first is the command and the rest are
 * operands. An option that takes a value reads the next argument. The file key may come from --key
 * or --key-file, but only once. The helpers check the lock wait and policy numbers, and
 * DataFilePath marks a bare file name as relative to the current directory.
 */
#include "tools/quorsec-admin/CommandLine.h"

#include "platform/runtime/FileHandle.h"
#include "platform/runtime/InOutError.h"

namespace quorsec {

namespace {

#ifdef _WIN32
// On Windows a backslash or a drive colon also marks an operand as a path.
constexpr const char *DirectorySeparators = "/\\:";
#else
constexpr const char *DirectorySeparators = "/";
#endif

// Reads the whole file and drops one trailing newline. Any EInOutError is rethrown with the key
// file's path and the same error code.
std::string ReadKeyFile(const std::string &Path) {
  std::string Key;
  try {
    const TFileHandle Handle = OpenFile(Path, TOpenAccess::Read);
    try {
      std::uint8_t Buffer[4096];
      // The offset is the number of bytes read so far, and the loop ends when a read returns 0.
      while (const std::size_t Got = ReadAt(Handle, Buffer, sizeof Buffer, Key.size(), Path)) {
        Key.append(reinterpret_cast<const char *>(Buffer), Got);
      }
    } catch (...) {
      // Closes the handle before any exception leaves, then rethrows it unchanged for the outer
      // catch.
      CloseFileQuietly(Handle);
      throw;
    }
    CloseFileQuietly(Handle);
  } catch (const EInOutError &Error) {
    throw EInOutError(Error.ErrorCode(), Path, "cannot read key file");  // EISDIR for a directory
  }
  // Only one '\n' goes: "abc\r\n" keeps its '\r' and "abc\n\n" becomes "abc\n".
  if (!Key.empty() && Key.back() == '\n') Key.pop_back();
  return Key;
}

// Seconds as plain decimals ("5", "0.5"), up to a day, in whole milliseconds.
std::chrono::milliseconds LockWaitOperand(const std::string &Text) {
  const auto Wrong = [&] {
    return EUsageError("--lock-wait takes seconds, e.g. 5 or 0.5, not \"" + Text + "\"");
  };
  // Without a point, Whole is the entire text and Fraction is empty.
  const std::size_t Point = Text.find('.');
  const std::string Whole = Text.substr(0, Point);
  const std::string Fraction = Point == std::string::npos ? "" : Text.substr(Point + 1);
  const auto Digits = [](const std::string &Part) {
    return Part.find_first_not_of("0123456789") == std::string::npos;
  };
  // Rejects "", ".5", "5.", "1x" and more than five whole digits, which also keeps stoll and the
  // multiply well in range.
  if (Whole.empty() || !Digits(Whole) || !Digits(Fraction) ||
      (Point != std::string::npos && Fraction.empty()) || Whole.size() > 5) {
    throw Wrong();
  }
  long long Milliseconds = std::stoll(Whole) * 1000;
  long long Scale = 100;
  // Only the first three fraction digits count, and the rest are cut off: "1.2345" adds 200, 30
  // and 4 to 1000, and then Scale reaches 0, giving 1234 ms.
  for (std::size_t I = 0; I < Fraction.size() && Scale > 0; ++I, Scale /= 10) {
    Milliseconds += (Fraction[I] - '0') * Scale;
  }
  // A day, 86400000 ms, is still accepted; "86400.001" is not.
  if (Milliseconds > 24LL * 3600 * 1000) throw Wrong();
  return std::chrono::milliseconds(Milliseconds);
}

// A whole number of at most six digits, for the account policy's options.
int PolicyOperand(const std::string &Option, const std::string &Text) {
  // Six digits at most keeps stoi within int; leading zeros are allowed, so "000007" gives 7.
  if (Text.empty() || Text.size() > 6 ||
      Text.find_first_not_of("0123456789") != std::string::npos) {
    throw EUsageError(Option + " takes a whole number from 0 to 999999, not \"" + Text + "\"");
  }
  return std::stoi(Text);
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string> &Arguments) {
  TCommandLine Line;
  // Shared by --key and --key-file, so giving both, or either one twice, fails.
  bool KeyGiven = false;
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < Arguments.size(); ++I) {
    const std::string &Argument = Arguments[I];
    const auto NextValue = [&]() -> const std::string & {
      if (I + 1 >= Arguments.size()) throw EUsageError(Argument + " needs a value");
      return Arguments[++I];
    };
    const auto SetKey = [&](std::string Key) {
      if (KeyGiven) throw EUsageError("give the file key once, with --key or --key-file");
      KeyGiven = true;
      Line.FileKey = std::move(Key);
    };
    // A single "-" and "-x" are positional, and after "--" so is "--help"; a bare "--" is two
    // characters long, passes this test and reaches the next branch.
    if (OptionsEnded || Argument.size() < 2 || Argument.compare(0, 2, "--") != 0) {
      if (Line.Command.empty()) {
        Line.Command = Argument;
      } else {
        Line.Operands.push_back(Argument);
      }
    } else if (Argument == "--") {
      OptionsEnded = true;
    } else if (Argument == "--key") {
      SetKey(NextValue());
    } else if (Argument == "--key-file") {
      // The key file is read while parsing, so its errors come before any command runs.
      SetKey(ReadKeyFile(NextValue()));
    } else if (Argument == "--password") {
      // A repeated --password, --since, --lock-wait or policy option keeps the last value.
      Line.Password = NextValue();
    } else if (Argument == "--since") {
      Line.Since = NextValue();
    } else if (Argument == "--lock-wait") {
      Line.LockWait = LockWaitOperand(NextValue());
    } else if (Argument == "--admin") {
      Line.Admin = true;
    } else if (Argument == "--hash") {
      Line.Hash = true;
    } else if (Argument == "--max-refused") {
      Line.MaxRefused = PolicyOperand(Argument, NextValue());
    } else if (Argument == "--lockout-minutes") {
      Line.LockoutMinutes = PolicyOperand(Argument, NextValue());
    } else if (Argument == "--max-password-age") {
      Line.MaxPasswordAge = PolicyOperand(Argument, NextValue());
    } else if (Argument == "--help") {
      Line.Help = true;
    } else {
      throw EUsageError("unknown option " + Argument);
    }
  }
  return Line;
}

std::string DataFilePath(const std::string &Operand) {
  // "data.ini" becomes "./data.ini", while "dir/data.ini" is returned unchanged.
  return Operand.find_first_of(DirectorySeparators) == std::string::npos ? "./" + Operand : Operand;
}

}  // namespace quorsec
