#pragma once
// A component that counts its loads of the data file, and lets a test announce changed grants as
// a setup operation does.

#include "Quorsec/Quorsec.h"

namespace quorsec {

class TCountingSecurity : public TQuorSecurity {
 public:
  using TQuorSecurity::NotifyGrantsChanged;
  using TQuorSecurity::TQuorSecurity;
  TEIniFile OpenStoreFor(TStoreAccess Access) const override {
    ++Loads;
    return TQuorSecurity::OpenStoreFor(Access);
  }
  mutable int Loads = 0;
};

}  // namespace quorsec
