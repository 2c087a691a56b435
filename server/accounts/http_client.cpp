/*
 * Makes a single bounded request and reports the outcome as an HttpReply. Both entry points only
 * fill in method, headers and body; the shared send step splits the URL, sets the limits and
 * collects the reply. A failed exchange leaves status 0 with an error text, while an HTTP refusal
 * such as 400 is an ordinary reply with its body kept.
 */
#include "server/accounts/http_client.h"

#include <httplib.h>

#include <filesystem>

#include "server/accounts/limits.h"

namespace tb::accounts {
namespace {

constexpr const char* kSystemCertificates = "/etc/ssl/certs/ca-certificates.crt";

HttpReply send(const std::string& url, httplib::Request request) {
  HttpReply reply;
  const auto split = splitUrl(url);
  if (!split) {
    reply.error = "not an http(s) address";
    return reply;
  }
  httplib::Client client(split->origin);
  if (!client.is_valid()) {
    reply.error = "the client could not be made";
    return reply;
  }
  client.set_connection_timeout(limits::kProviderConnectSeconds, 0);
  client.set_read_timeout(limits::kProviderReadSeconds, 0);
  client.set_write_timeout(limits::kProviderReadSeconds, 0);
  // A redirect comes back as its 3xx status, so the form fields or bearer token are not passed on
  // to another address.
  client.set_follow_location(false);
  client.set_keep_alive(false);
  if (split->https) {
    client.enable_server_certificate_verification(true);
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing; without the bundle the
    // library's own default stays in force.
    if (std::filesystem::exists(kSystemCertificates, ec)) client.set_ca_cert_path(kSystemCertificates);
  }
  request.path = split->target;
  request.headers.emplace("Accept", "application/json");
  bool tooLarge = false;
  request.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
    // Checked before appending, so the body never exceeds the limit: 262144 bytes pass, one more
    // returns false and makes the library abandon the request.
    if (reply.body.size() + n > limits::kMaxProviderReplyBytes) {
      tooLarge = true;
      return false;
    }
    reply.body.append(data, n);
    return true;
  };
  httplib::Response response;
  httplib::Error error = httplib::Error::Success;
  if (!client.send(request, response, error)) {
    reply.error = tooLarge ? "the reply is too large" : httplib::to_string(error);
    // A broken transfer may have delivered part of the body; callers must not see it beside an
    // error.
    reply.body.clear();
    return reply;
  }
  reply.status = response.status;
  return reply;
}

}  // namespace

HttpReply httpPostForm(const std::string& url, const Fields& fields) {
  httplib::Request request;
  request.method = "POST";
  request.body = encodeFields(fields);
  request.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
  return send(url, std::move(request));
}

HttpReply httpGetAuthorized(const std::string& url, const std::string& token) {
  httplib::Request request;
  request.method = "GET";
  request.headers.emplace("Authorization", "Bearer " + token);
  return send(url, std::move(request));
}

}  // namespace tb::accounts
