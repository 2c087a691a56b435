// A small HTTP(S) client for talking to sign-in providers: one request, no
// redirects followed, bounded in time and in the size of the reply.
#pragma once
#include <string>

#include "server/accounts/url_text.h"

namespace tb::accounts {

struct HttpReply {
  int status = 0;  // 0: no answer (see `error`)
  std::string body;
  std::string error;
};

// POSTs the fields as application/x-www-form-urlencoded.
HttpReply httpPostForm(const std::string& url, const Fields& fields);
// GETs with "Authorization: Bearer {token}".
HttpReply httpGetAuthorized(const std::string& url, const std::string& token);

}  // namespace tb::accounts
