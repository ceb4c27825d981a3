#pragma once
// The steps that bring schema quorsec from one version to the next, oldest first.

#include <span>
#include <string_view>

namespace quorsec {

struct TMigration {
  int Version;  // the version the schema is at once Sql has run
  std::string_view Sql;
};

std::span<const TMigration> Migrations();

}  // namespace quorsec
