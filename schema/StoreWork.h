#pragma once
// One unit of work, one call: an operation hands a callable to ReadDataFile or ModifyDataFile,
// which open the data file for it, hand it the store and release the store when it returns. No
// caller opens or releases a store by hand, so none can forget the release or save half a change.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "EIniFile/TEIniFile.h"
#include "schema/DataFile.h"

namespace quorsec {

// Calls Work with Store, an open store of Access, const when Access is Read; releases the store,
// which saves when Work changed it, and returns what Work returned. A throw from Work, or from
// the save, leaves the file as it was: the store drops its changes unreleased.
template <TStoreAccess Access, class TWork>
auto WorkOnStore(TEIniFile Store, TWork &&Work) {
  using THanded = std::conditional_t<Access == TStoreAccess::Read, const TEIniFile &, TEIniFile &>;
  if constexpr (std::is_void_v<std::invoke_result_t<TWork, THanded>>) {
    std::invoke(std::forward<TWork>(Work), static_cast<THanded>(Store));
    Store.Release();
  } else {
    auto Result = std::invoke(std::forward<TWork>(Work), static_cast<THanded>(Store));
    Store.Release();
    return Result;
  }
}

// WorkOnStore on Path opened under Key (OpenDataFile) for Access, whatever Options.Access says,
// with the rest of Options.
template <TStoreAccess Access, class TWork>
auto WorkOnDataFile(const std::string &Path, const std::string &Key, TStoreOptions Options,
                    TWork &&Work) {
  Options.Access = Access;
  return WorkOnStore<Access>(OpenDataFile(Path, Key, Options), std::forward<TWork>(Work));
}

// The read-only unit of work: Work(const TEIniFile &) on a store opened for reading, which shares
// the file with other readers and never writes it.
template <class TWork>
auto ReadDataFile(const std::string &Path, const std::string &Key, TStoreOptions Options,
                  TWork &&Work) {
  return WorkOnDataFile<TStoreAccess::Read>(Path, Key, Options, std::forward<TWork>(Work));
}

// The modifying unit of work: Work(TEIniFile &) on a store opened for writing (a missing file is
// created empty), saved once, when Work returns, if it changed anything.
template <class TWork>
auto ModifyDataFile(const std::string &Path, const std::string &Key, TStoreOptions Options,
                    TWork &&Work) {
  return WorkOnDataFile<TStoreAccess::Write>(Path, Key, Options, std::forward<TWork>(Work));
}

}  // namespace quorsec
