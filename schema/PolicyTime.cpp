/*
 * Writes and reads the account policy's times; a text that does not convert gives an empty result
 * rather than an exception.
 */
#include "schema/PolicyTime.h"

#include <cstdio>

namespace quorsec {

std::string PolicyTimeText(TDateTime Value) {
  const TDateTimeParts Parts = DecodeDateTime(Value);
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04d-%02d-%02d %02d:%02d:%02d", Parts.Year, Parts.Month,
                Parts.Day, Parts.Hour, Parts.Minute, Parts.Second);
  return Text;
}

std::optional<TDateTime> ReadPolicyTime(const std::string &Text) {
  try {
    return StrToDateTime(Text);
  } catch (const EConvertError &) {
    return std::nullopt;
  }
}

}  // namespace quorsec
