// One-time tokens for the files the user chose in a dialog during this run:
// the page can fetch only a picked file and write only to a chosen path.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace tb::host {

class FileGrants {
 public:
  std::string grantRead(const std::string& path);
  std::string grantWrite(const std::string& path);
  // Each token works once; an unknown or used token gives nothing.
  std::optional<std::string> takeRead(const std::string& token);
  std::optional<std::string> takeWrite(const std::string& token);

 private:
  std::map<std::string, std::string> reads_, writes_;
};

// 128 random bits as hex.
std::string newGrantToken();

}  // namespace tb::host
