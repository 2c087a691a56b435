/*
 * Turns the command line into server options and hands them to runServer, whose return value
 * becomes the exit code. A build without TB_HAVE_SERVER leaves out both the server include and the
 * parsing, and answers through notReady. An option that is not given keeps the default from
 * ServerOptions, and a repeated one keeps its last value.
 */
#include <iostream>

#include "cli/commands.h"
#ifdef TB_HAVE_SERVER
#include "server/server.h"
#endif

namespace tb::cli {
namespace {

constexpr int kMaxPort = 65535;

const char* kServeHelp =
    "사용법: tallybird serve [--host 127.0.0.1] [--port 8787] [--root 폴더] [--data 폴더]\n"
    "                       [--dev-mailbox] [--no-accounts]\n"
    "\n"
    "  --host         기다릴 주소 (기본 127.0.0.1)\n"
    "  --port         기다릴 포트 (기본 8787, 0이면 빈 포트를 골라요)\n"
    "  --root         화면 파일 폴더 (기본: 소스의 web/dist)\n"
    "  --data         계정 자료 폴더 (기본 TB_DATA_DIR, 없으면 ~/.local/share/tallybird)\n"
    "  --dev-mailbox  로그인 코드를 메일 대신 /dev/mailbox 에 모아요 (이 컴퓨터에서만 열려요, 개발용)\n"
    "  --no-accounts  계정 기능 없이 화면만 내보내요\n"
    "\n"
    "설정(환경 변수): TB_DATABASE_URL (PostgreSQL 연결 문자열), TB_SMTP_URL, TB_SMTP_PASSWORD,\n"
    "TB_SMTP_FROM, TB_SERVER_SECRET; 외부 로그인: TB_PUBLIC_ORIGIN, TB_OAUTH_REDIRECTS,\n"
    "TB_OAUTH_{GOOGLE|KAKAO|NAVER}_{AUTHORIZE_URL|TOKEN_URL|USERINFO_URL|CLIENT_ID|CLIENT_SECRET}\n";

}  // namespace

int runServe(const Args& args) {
#ifndef TB_HAVE_SERVER
  return notReady("serve");
#else
  server::ServerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kServeHelp;
      return 0;
    }
    if (a == "--dev-mailbox") {
      options.accounts.devMailbox = true;
      continue;
    }
    if (a == "--no-accounts") {
      options.accounts.enabled = false;
      continue;
    }
    // Tested once for the four options that take a value, so that each args[++i] below stays in
    // range.
    if ((a == "--host" || a == "--port" || a == "--root" || a == "--data") && i + 1 >= args.size()) {
      std::cerr << a << " 뒤에 값이 필요해요.\n";
      return 2;
    }
    if (a == "--host") {
      options.host = args[++i];
    } else if (a == "--root") {
      options.root = args[++i];
    } else if (a == "--data") {
      options.accounts.dataDir = args[++i];
    } else if (a == "--port") {
      const std::string& text = args[++i];
      // -1 marks text that is not a usable number and fails the range test below. Allowing only
      // digits, five at most, keeps std::stoi from throwing: "99999" is converted and then refused
      // as above 65535, while "123456", "-1" and an empty text leave port at -1.
      int port = -1;
      if (!text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos)
        port = std::stoi(text);
      if (port < 0 || port > kMaxPort) {
        std::cerr << "포트는 0부터 " << kMaxPort << " 사이의 숫자여야 해요: " << text << "\n";
        return 2;
      }
      options.port = port;
    } else {
      std::cerr << "알 수 없는 옵션이에요: " << a << "\n\n" << kServeHelp;
      return 2;
    }
  }
  return server::runServer(options, std::cout, std::cerr);
#endif
}

}  // namespace tb::cli
