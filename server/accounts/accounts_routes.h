// The accounts backend inside `tallybird serve`: its settings, and the routes
// it adds to the website's server.
#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "server/accounts/oauth_settings.h"

namespace httplib {
class Server;
}

namespace tb::accounts {

struct AccountsSettings {
  bool enabled = true;
  // The data folder; the SQLite file and the generated server secret live here.
  std::string dataDir;
  // A libpq connection string: PostgreSQL instead of the embedded file.
  std::string databaseUrl;
  // "smtp://user@host:587" and its password; without them codes need devMailbox.
  std::string smtpUrl;
  std::string smtpPassword;
  std::string smtpFrom;
  // Codes land in /dev/mailbox (loopback callers only) instead of being mailed.
  bool devMailbox = false;
  // At least 32 bytes; generated into the data folder when not given.
  std::string secret;
  // Outside sign-in providers; none unless configured.
  OAuthSettings oauth;
};

// Reads TB_DATA_DIR, TB_DATABASE_URL, TB_SMTP_URL, TB_SMTP_PASSWORD,
// TB_SMTP_FROM, TB_SERVER_SECRET and the provider settings
// (oauthSettingsFromEnvironment); flags given later override them.
AccountsSettings accountsSettingsFromEnvironment();

class AccountsService;

// Opens the store, checks the mail settings and registers the routes. Gives
// null, with the reason written to `err` in Korean, when it cannot.
std::shared_ptr<AccountsService> installAccounts(httplib::Server& http, const AccountsSettings& settings,
                                                 std::ostream& err);

}  // namespace tb::accounts
