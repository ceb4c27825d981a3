/*
 * Builds the "server HOST:PORT/DATABASE" text from libpq's connection defaults, overlaid by the
 * options parsed from the URI, without connecting. unique_ptr frees both option arrays through
 * PQconninfoFree.
 */
#include "server/ServerUri.h"

#include <libpq-fe.h>

#include <memory>

namespace quorsec {

std::string ServerDescription(const std::string &Uri) {
  std::string Host, Port, Database;
  // The defaults first (environment included), then what the URI itself names.
  const auto Take = [&](PQconninfoOption *Options) {
    // libpq ends an option array with an entry whose keyword is null.
    for (PQconninfoOption *Option = Options; Option != nullptr && Option->keyword != nullptr;
         ++Option) {
      // Empty values are skipped, so an option left blank in the URI keeps the default.
      if (Option->val == nullptr || *Option->val == '\0') continue;
      const std::string Keyword = Option->keyword;
      if (Keyword == "host") Host = Option->val;
      if (Keyword == "port") Port = Option->val;
      if (Keyword == "dbname") Database = Option->val;
    }
  };
  const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> Defaults(PQconndefaults(),
                                                                              PQconninfoFree);
  Take(Defaults.get());
  const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> Given(
      PQconninfoParse(Uri.c_str(), nullptr), PQconninfoFree);
  // A URI libpq cannot parse yields fixed text; no error message is asked for.
  if (!Given) return "server (unreadable URI)";
  Take(Given.get());
  if (Host.empty()) Host = "localhost";
  return "server " + Host + ':' + (Port.empty() ? "5432" : Port) + '/' + Database;
}

}  // namespace quorsec
