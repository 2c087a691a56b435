/*
 * Answers page requests on the app's own scheme, from the raw address to the finished WebKit
 * reply. onRequest checks the origin, then sends the two bridge routes to readGranted or
 * writeGranted and the rest to respondWithAsset; the resulting HostResponse goes to WebKit through
 * finish. Bridge tokens are taken from the shared FileGrants before file work starts, so a failed
 * read or write also uses up its token. registerAppScheme must run before a page of the scheme is
 * loaded, and the table and grants must outlive the context.
 */
#include "host/app_scheme.h"

#include <libsoup/soup.h>

#include <cstring>
#include <string>

#include "host/asset_response.h"
#include "host/navigation_rules.h"
#include "server/assets/request_path.h"

namespace tb::host {
namespace {

constexpr const char* kReadRoute = "/__bridge/file/";
constexpr const char* kWriteRoute = "/__bridge/save/";
constexpr gsize kBodyChunk = 1 << 16;

// Handed to onRequest as user data and deleted by the destroy notify given at registration. The
// table and grants are borrowed; the origin is an own copy.
struct SchemeState {
  const AssetTable* table;
  FileGrants* grants;
  std::string webOrigin;
};

// The body moves to the heap because WebKit may read the stream after this function returns: the
// stream holds the GBytes, whose free function deletes the string when the last reference goes.
// The unrefs at the end drop only this function's references.
void finish(WebKitURISchemeRequest* request, HostResponse response) {
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer s) { delete static_cast<std::string*>(s); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status),
                                        soup_status_get_phrase(static_cast<guint>(response.status)));
  // The page's own type comes from set_content_type (without it WebKit guesses from the
  // address, so /app or /tools/bj would not load as a page); scripts are checked
  // against the Content-Type header, so it travels in both.
  const std::string type = response.header("Content-Type");
  if (!type.empty()) webkit_uri_scheme_response_set_content_type(reply, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // Takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(reply, headers);
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

HostResponse readGranted(FileGrants& grants, const std::string& token) {
  auto path = grants.takeRead(token);
  if (!path) return textResponse(404, "이 파일은 열 수 없어요. 파일을 다시 골라 주세요.");
  gchar* data = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path->c_str(), &data, &length, &error)) {
    std::string text = "파일을 읽지 못했어요: " + fileNameOf(*path) + " (" + error->message + ")";
    g_error_free(error);
    return textResponse(500, text);
  }
  HostResponse r;
  r.headers = {{"Content-Type", "application/octet-stream"}, {"X-Content-Type-Options", "nosniff"},
               {"Cache-Control", "no-store"}};
  // The explicit length keeps zero bytes in binary files.
  r.body.assign(data, length);
  g_free(data);
  return r;
}

HostResponse writeGranted(FileGrants& grants, const std::string& token, WebKitURISchemeRequest* request) {
  auto path = grants.takeWrite(token);
  if (!path) return textResponse(403, "이 위치에는 저장할 수 없어요. 저장할 곳을 다시 골라 주세요.");
  std::string bytes;
  // Reads until 0 (end of body) or a negative error. A request without a body leaves bytes empty
  // and writes an empty file.
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    char chunk[kBodyChunk];
    gssize n;
    while ((n = g_input_stream_read(body, chunk, sizeof chunk, nullptr, nullptr)) > 0)
      bytes.append(chunk, static_cast<size_t>(n));
    // Checked before writing, so a body cut short by an error never replaces the file's old
    // content.
    bool broken = n < 0;
    g_object_unref(body);
    if (broken) return textResponse(500, "저장할 내용을 받지 못했어요: " + fileNameOf(*path));
  }
  GError* error = nullptr;
  // Written whole through a temporary file, so a failure never leaves half a file.
  if (!g_file_set_contents(path->c_str(), bytes.data(), static_cast<gssize>(bytes.size()), &error)) {
    std::string text = "파일을 저장하지 못했어요: " + fileNameOf(*path) + " (" + error->message + ")";
    g_error_free(error);
    return textResponse(500, text);
  }
  return textResponse(200, "저장했어요.");
}

void onRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<SchemeState*>(data);
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  const std::string origin = kAppOrigin;
  // The added slash rejects a longer host that merely begins with the origin.
  if (uri.rfind(origin + "/", 0) != 0) return finish(request, textResponse(404, "화면 파일을 찾지 못했어요."));
  std::string rawPath = uri.substr(origin.size());
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  std::string verb = method ? method : "GET";

  auto path = web::normalizeRequestPath(rawPath);
  // A path that fails to normalize skips both routes and gets its 400 from respondWithAsset.
  for (const char* route : {kReadRoute, kWriteRoute}) {
    if (!path || path->rfind(route, 0) != 0) continue;
    std::string token = path->substr(std::strlen(route));
    // Compares pointers, not text, which works since the loop walks these same two constants.
    bool reading = route == kReadRoute;
    // Refused before the token is taken, so a wrong method leaves the grant usable.
    if (verb != (reading ? "GET" : "POST")) return finish(request, textResponse(405, "허용되지 않은 요청이에요."));
    return finish(request, reading ? readGranted(*state->grants, token)
                                   : writeGranted(*state->grants, token, request));
  }
  finish(request, respondWithAsset(*state->table, rawPath, state->webOrigin));
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, const AssetTable& table, FileGrants& grants,
                       const std::string& webOrigin) {
  auto* state = new SchemeState{&table, &grants, webOrigin};
  webkit_web_context_register_uri_scheme(context, kAppScheme, onRequest, state,
                                         [](gpointer s) { delete static_cast<SchemeState*>(s); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace tb::host
