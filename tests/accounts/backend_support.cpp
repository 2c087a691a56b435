/*
 * Wires an accounts backend to an emptied database, a clock that moves only when told, and a
 * callback that catches mailed codes in memory. Signing in takes the real path: sendCode passes
 * the code to that callback, lastCode reads it back, verifyCode trades it for a session, and
 * authenticate turns the access token into a Caller. buildWorld works on top of this through the
 * backend's own calls, and its order matters: people sign in before they own anything, the team
 * exists before its invitations, and the final team update leaves a revision that the access tests
 * count on.
 */
#include "backend_support.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tb::testing {
namespace fs = std::filesystem;

// A variable that is set but empty counts as not given.
bool postgresAvailable() {
  const char* url = std::getenv("TB_TEST_DATABASE_URL");
  return url && *url;
}

std::vector<std::string> testEngines() {
  return postgresAvailable() ? std::vector<std::string>{"sqlite", "postgres"} : std::vector<std::string>{"sqlite"};
}

// For postgres the folder is unused and TB_TEST_DATABASE_URL must be set. Every open empties the
// shared tables, so opening a second one wipes the data of a backend still in use. SQLite gets a
// file of its own inside dir.
std::unique_ptr<accounts::Database> openTestDatabase(const std::string& engine, const fs::path& dir) {
  if (engine == "postgres") {
    auto db = accounts::openPostgres(std::getenv("TB_TEST_DATABASE_URL"));
    // Each test starts from empty tables.
    db->connection().script(
        "TRUNCATE users, email_codes, code_sends, sessions, vaults, teams, team_private, team_members,"
        " team_invites, team_writes, shares, oauth_states, auth_codes CASCADE");
    return db;
  }
  return accounts::openSqlite((dir / "accounts.sqlite").string());
}

TestBackend::TestBackend(const std::string& engine) {
  static std::atomic<int> serial{0};
  // The process id separates test programs running side by side, and the serial separates backends
  // within one program.
  dir_ = fs::temp_directory_path() / ("tb-accounts-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
  // A folder may be left over from an earlier process that had the same id.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  db_ = openTestDatabase(engine, dir_);
  backend_ = std::make_unique<accounts::Backend>(
      *db_, std::string(40, 's'),
      [this](const std::string& to, const std::string& code) {
        std::lock_guard lock(mutex_);
        codes_[to] = code;
        ++counts_[to];
      },
      [this] { return nowMs.load(); });
}

// The backend goes first because it was built on a reference to the database, and the database
// closes before its files are removed. The error_code form keeps a failed removal from throwing
// out of the destructor.
TestBackend::~TestBackend() {
  backend_.reset();
  db_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string TestBackend::lastCode(const std::string& email) {
  std::lock_guard lock(mutex_);
  auto it = codes_.find(email);
  return it == codes_.end() ? "" : it->second;
}

int TestBackend::mailsTo(const std::string& email) {
  std::lock_guard lock(mutex_);
  // An address without mail gets a zero entry here, so the answer is 0.
  return counts_[email];
}

accounts::Caller TestBackend::signIn(const std::string& email) {
  backend_->sendCode(email, "10.0.0." + std::to_string(++peers_));
  const Json session = backend_->verifyCode(email, lastCode(*accounts::Backend::normaliseEmail(email)));
  auto caller = backend_->authenticate(session["access_token"].get<std::string>());
  if (!caller) throw std::runtime_error("fresh session does not authenticate");
  return *caller;
}

// The reference points into this World and lives only as long as it does. An unknown name throws.
const accounts::Caller& World::actor(const std::string& name) const {
  if (name == "anonymous") return anonymous;
  if (name == "outsider") return outsider;
  if (name == "staff") return staff;
  if (name == "manager") return manager;
  if (name == "owner") return owner;
  if (name == "self") return self;
  throw std::invalid_argument(name);
}

World buildWorld(TestBackend& b, bool othersHaveVaults, bool selfHasVault) {
  World w;
  w.owner = b.signIn("owner@crew.kr");
  w.manager = b.signIn("manager@crew.kr");
  w.staff = b.signIn("staff@crew.kr");
  w.self = b.signIn("self@crew.kr");
  w.outsider = b.signIn("outsider@other.kr");
  const Json kdf = {{"alg", "PBKDF2-SHA256"}, {"iter", 600000}, {"salt", "AAAAAAAAAAAAAAAAAAAAAA=="}};
  for (const auto* c : {&w.owner, &w.manager, &w.staff, &w.self, &w.outsider}) {
    // Self follows selfHasVault and everyone else othersHaveVaults: buildWorld(b, false, true)
    // leaves self's vault as the only one.
    if (c == &w.self ? !selfHasVault : !othersHaveVaults) continue;
    b->table(*c, "vaults", "insert",
             {{"format", 1}, {"kdf", kdf}, {"key_by_pass", "p-" + c->email}, {"key_by_recovery", "r"},
              {"ciphertext", "vault of " + c->email}});
  }
  const Json team = b->rpc(w.owner, "create_team",
                           {{"p_format", 1}, {"p_team_ciphertext", "shared"}, {"p_private_ciphertext", "private"},
                            {"p_team_key", "tk-owner"}, {"p_private_key", "pk-owner"}});
  w.teamId = team[0]["id"];
  const auto invite = [&](const accounts::Caller& who, const std::string& role, const std::string& proof) {
    Json body = {{"team_id", w.teamId}, {"email", who.email}, {"role", role}, {"team_key", "tk-inv"},
                 {"proof", proof}};
    // A manager's invitation and acceptance both carry a private key, and a staff member's carry
    // neither.
    if (role == "manager") body["private_key"] = "pk-inv";
    return b->table(w.owner, "team_invites", "insert", body)[0]["id"].get<std::string>();
  };
  const auto join = [&](const accounts::Caller& who, const std::string& role) {
    b.advanceMs(1000);  // members join one after another, as the roster orders them
    const std::string id = invite(who, role, "proof-" + who.email);
    Json body = {{"p_id", id}, {"p_proof", "proof-" + who.email}, {"p_team_key", "tk-" + who.email}};
    if (role == "manager") body["p_private_key"] = "pk-" + who.email;
    b->rpc(who, "accept_team_invite", body);
  };
  join(w.manager, "manager");
  join(w.staff, "staff");
  join(w.self, "manager");
  w.inviteProof = "proof-outsider";
  // Left unaccepted, so that the outsider has a pending invitation.
  w.inviteId = invite(w.outsider, "staff", w.inviteProof);
  // Moves the team from revision 1 to 2. The access matrix sends revision 2 in its own team update
  // and would miss the row without this.
  b->table(w.owner, "teams", "update", {{"id", w.teamId}, {"rev", 1}, {"team_ciphertext", "shared v2"}});
  w.shareProof = std::string(64, 'a');
  w.shareId = b->table(w.self, "shares", "insert",
                       {{"kdf", {{"alg", "PBKDF2-SHA256"}, {"iter", 300000}}},
                        {"ciphertext", "page"},
                        {"days", 30},
                        {"proof", w.shareProof}})[0]["id"];
  return w;
}

}  // namespace tb::testing
