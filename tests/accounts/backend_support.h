// A backend on a throw-away database with a hand-moved clock and a mailbox
// that keeps the codes, and the team world the access tests start from.
#pragma once
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/accounts/backend.h"
#include "server/accounts/iso_time.h"

namespace tb::testing {

// Which engine the storage tests run on: "sqlite" always; "postgres" when
// TB_TEST_DATABASE_URL names a throw-away database (scripts/suites start one).
std::unique_ptr<accounts::Database> openTestDatabase(const std::string& engine, const std::filesystem::path& dir);
bool postgresAvailable();
// The engines the storage tests run on: SQLite, and PostgreSQL when one is given.
std::vector<std::string> testEngines();

class TestBackend {
 public:
  explicit TestBackend(const std::string& engine = "sqlite");
  ~TestBackend();
  accounts::Backend& operator*() { return *backend_; }
  accounts::Backend* operator->() { return backend_.get(); }
  accounts::Database& db() { return *db_; }

  std::atomic<int64_t> nowMs{1'800'000'000'000};
  void advanceMs(int64_t ms) { nowMs += ms; }
  // The newest code mailed to that address ("" when none).
  std::string lastCode(const std::string& email);
  int mailsTo(const std::string& email);
  // Signs in (sending a code from its own peer address) and gives the caller.
  accounts::Caller signIn(const std::string& email);

 private:
  std::filesystem::path dir_;
  std::unique_ptr<accounts::Database> db_;
  std::unique_ptr<accounts::Backend> backend_;
  std::mutex mutex_;
  std::map<std::string, std::string> codes_;
  std::map<std::string, int> counts_;
  int peers_ = 0;
};

// A team: owner, a manager, a staff member and "self" (a second manager whose
// personal rows the tests aim at), an outsider with a pending invitation,
// everyone's vault, and a share link made by self.
struct World {
  accounts::Caller anonymous, outsider, staff, manager, owner, self;
  std::string teamId, inviteId, inviteProof, shareId, shareProof;
  const accounts::Caller& actor(const std::string& name) const;
};
World buildWorld(TestBackend& b, bool othersHaveVaults = true, bool selfHasVault = true);

// Runs a call and gives its JSON, or {"error": code} when it throws ApiError.
template <class F>
Json outcome(F&& call);

}  // namespace tb::testing

#include "server/accounts/api_error.h"

template <class F>
tb::Json tb::testing::outcome(F&& call) {
  try {
    return call();
  } catch (const accounts::ApiError& e) {
    return Json{{"error", e.code}, {"status", e.status}, {"message", e.what()}};
  } catch (const accounts::DbError& e) {
    return Json{{"error", e.code}, {"message", e.what()}};
  }
}
