// Who changed a team's shared content since a day: the team's write log
// read from that day's start in Korean time, one entry per e-mail with its
// latest save, newest first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tb::analysis {

struct TeamWrite {
  std::string email;
  std::string at;  // ISO time from the server
};

struct TeamWriteLog {
  std::vector<TeamWrite> writes;
  std::string error;  // the log could not be read
  std::string me;     // the signed-in member's e-mail
};

// "2025-04-01" → "2025-04-01T00:00:00+09:00": where the page starts reading the log.
std::string writesSince(std::string_view day);

// ". 그 사이 팀 내용을 고친 사람: a@x(나) 4월 2일 09:05, …" and/or
// " (고친 사람 기록: {error})"; empty when nobody wrote and nothing failed.
std::string recentWritersText(const TeamWriteLog& log, std::string_view sinceDay);

}  // namespace tb::analysis
