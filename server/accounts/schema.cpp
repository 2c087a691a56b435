// The accounts schema. Times are ISO texts in UTC with milliseconds, written
// by the server, so they compare as text in both engines.
#include "server/accounts/database.h"

namespace tb::accounts {

// A step's place in the list is its version, so new steps go at the end. Inserting or reordering
// steps would shift the numbers that databases have already recorded, and editing a step has no
// effect where its version is already listed.
const std::vector<std::string>& migrations() {
  // Keys carry several rules the queries rely on. email_codes is keyed by address, so one code at
  // most waits for each; team_members.user_id is unique, so a user belongs to one team at most.
  // Deleting a user cascades to sessions, vault, shares and an owned team, and from that team on
  // to its members, invites and writes.
  static const std::vector<std::string> steps = {
      R"(CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL);
CREATE TABLE email_codes (
  email TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  tries BIGINT NOT NULL DEFAULT 0);
CREATE TABLE code_sends (
  scope TEXT NOT NULL,
  at TEXT NOT NULL);
CREATE INDEX code_sends_scope_at ON code_sends (scope, at);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  access_hash TEXT NOT NULL UNIQUE,
  access_expires_at TEXT NOT NULL,
  refresh_hash TEXT NOT NULL UNIQUE,
  previous_refresh_hash TEXT,
  refresh_expires_at TEXT NOT NULL,
  created_at TEXT NOT NULL);
CREATE INDEX sessions_previous ON sessions (previous_refresh_hash);
CREATE TABLE vaults (
  user_id TEXT PRIMARY KEY REFERENCES users (id) ON DELETE CASCADE,
  rev BIGINT NOT NULL,
  format BIGINT NOT NULL,
  kdf TEXT NOT NULL,
  key_by_pass TEXT NOT NULL,
  key_by_recovery TEXT NOT NULL,
  ciphertext TEXT NOT NULL,
  updated_at TEXT NOT NULL);
CREATE TABLE teams (
  id TEXT PRIMARY KEY,
  owner_id TEXT NOT NULL UNIQUE REFERENCES users (id) ON DELETE CASCADE,
  rev BIGINT NOT NULL,
  format BIGINT NOT NULL,
  team_ciphertext TEXT NOT NULL,
  updated_at TEXT NOT NULL);
CREATE TABLE team_private (
  team_id TEXT PRIMARY KEY REFERENCES teams (id) ON DELETE CASCADE,
  rev BIGINT NOT NULL,
  ciphertext TEXT NOT NULL,
  updated_at TEXT NOT NULL);
CREATE TABLE team_members (
  team_id TEXT NOT NULL REFERENCES teams (id) ON DELETE CASCADE,
  user_id TEXT NOT NULL UNIQUE REFERENCES users (id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('owner', 'manager', 'staff')),
  email TEXT NOT NULL,
  joined_at TEXT NOT NULL,
  team_key TEXT NOT NULL,
  private_key TEXT,
  PRIMARY KEY (team_id, user_id));
CREATE TABLE team_invites (
  id TEXT PRIMARY KEY,
  team_id TEXT NOT NULL REFERENCES teams (id) ON DELETE CASCADE,
  email TEXT NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('manager', 'staff')),
  team_key TEXT NOT NULL,
  private_key TEXT,
  proof TEXT NOT NULL,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL);
CREATE INDEX team_invites_email ON team_invites (email);
CREATE TABLE team_writes (
  id TEXT PRIMARY KEY,
  team_id TEXT NOT NULL REFERENCES teams (id) ON DELETE CASCADE,
  email TEXT NOT NULL,
  at TEXT NOT NULL,
  rev BIGINT NOT NULL);
CREATE INDEX team_writes_team_at ON team_writes (team_id, at);
CREATE TABLE shares (
  id TEXT PRIMARY KEY,
  owner_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  kdf TEXT NOT NULL,
  ciphertext TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  proof TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  first_opened_at TEXT,
  last_opened_at TEXT,
  open_count BIGINT NOT NULL DEFAULT 0,
  acked_at TEXT);
CREATE INDEX shares_owner ON shares (owner_id))",
      // Provider sign-in: the state of each sign-in under way, and the
      // one-time codes the page swaps for a session; both stored hashed.
      R"(CREATE TABLE oauth_states (
  state_hash TEXT PRIMARY KEY,
  provider TEXT NOT NULL,
  challenge TEXT NOT NULL,
  redirect_to TEXT NOT NULL,
  expires_at TEXT NOT NULL);
CREATE INDEX oauth_states_expires ON oauth_states (expires_at);
CREATE TABLE auth_codes (
  code_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users (id) ON DELETE CASCADE,
  challenge TEXT NOT NULL,
  expires_at TEXT NOT NULL);
CREATE INDEX auth_codes_expires ON auth_codes (expires_at))",
  };
  return steps;
}

// Runs the steps not yet listed in schema_migrations, in order, each in a transaction of its own.
// Calling it again on an up-to-date database changes nothing.
void migrate(Database& db) {
  Connection& c = db.connection();
  // Created outside the numbered steps, because the loop has to read this table before it can tell
  // whether step 1 has run.
  c.script("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY)");
  const auto& steps = migrations();
  // Order matters: auth_codes in the second step refers to users, which the first step creates.
  for (size_t i = 0; i < steps.size(); ++i) {
    // Versions count from 1, so steps[0] is recorded as version 1 and steps[1] as version 2.
    const int64_t version = static_cast<int64_t>(i) + 1;
    inTransaction(db, [&](Connection& t) {
      // Another process may have run the step meanwhile: the row is the lock.
      if (!t.query("SELECT version FROM schema_migrations WHERE version = ?", {version}).empty()) return;
      // The row goes in before the script runs. Its primary key lets only one of two processes
      // claim a version, so the other cannot go on to create the same tables again.
      t.query("INSERT INTO schema_migrations (version) VALUES (?)", {version});
      t.script(steps[i]);
    });
  }
}

}  // namespace tb::accounts
