#pragma once
// The table the module's GetPackageInfoTable returns: what the module is and which of our units
// it holds. Plain data, so that a loader that knows nothing of C++ can read it.

#include <cstdint>

extern "C" {

enum : std::uint32_t {
  QuorsecPackageModule = 1u << 0,
  QuorsecDesignOnly = 1u << 1,  // loaded by the designer only; hosts carry the units themselves
};

struct TPackageUnit {
  const char *Name;
  bool Implicit;  // pulled in through another unit, not named by the package itself
};

struct TPackageInfoTable {
  const char *Description;
  std::uint32_t Flags;
  std::uint32_t UnitCount;
  const TPackageUnit *Units;
};
}
