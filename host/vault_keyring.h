// Where the window keeps each member's unlocked vault key between runs: the
// system keyring (Secret Service, through libsecret). When no keyring answers
// (no session bus, no keyring daemon, a prompt refused), the key is kept in
// this process's memory for the run only and never written anywhere else.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tb::host {

// Where a key ended up, or came from.
enum class KeyKeeper { Keyring, Memory };

const char* keeperName(KeyKeeper keeper);

class VaultKeyring {
 public:
  using Stored = std::function<void(KeyKeeper)>;
  using Found = std::function<void(std::optional<std::string> key, KeyKeeper)>;

  void put(const std::string& member, const std::string& key, Stored done);
  void get(const std::string& member, Found done);
  void remove(const std::string& member, Stored done);
  // Every member's key, at sign-out.
  void clear(Stored done);

 private:
  // Only keys the keyring would not take; wiped when replaced or removed.
  std::map<std::string, std::string> memory_;
};

}  // namespace tb::host
