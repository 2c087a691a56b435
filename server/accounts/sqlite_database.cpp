// The embedded engine: one SQLite file, WAL so readers never wait for the
// writer, a busy timeout for writers, and one connection per thread.
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <thread>

#include "server/accounts/database.h"
#include "server/accounts/limits.h"

namespace tb::accounts {
namespace {

// Maps SQLite's extended result codes to the five-character SQLSTATE codes that DbError carries.
// Unique and primary key clashes share kUniqueViolation, so a caller tests one code for
// duplicates. Constraint kinds that are not listed fall through to XX000.
std::string stateOf(int extended) {
  switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return kUniqueViolation;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return "23503";
    case SQLITE_CONSTRAINT_NOTNULL: return "23502";
    case SQLITE_CONSTRAINT_CHECK: return "23514";
    default: break;
  }
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY. Masking catches these variants without naming each one.
  if ((extended & 0xff) == SQLITE_BUSY || (extended & 0xff) == SQLITE_LOCKED) return "55P03";
  return "XX000";
}

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking on the connection, so two threads must not use one at
    // once. SqliteDatabase keeps to that by keying connections on the thread id.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // The message is copied before the close, because it belongs to the handle. The close is
      // done by hand, since the destructor does not run for an object whose constructor throws.
      std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError("58030", "cannot open database: " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, limits::kBusyTimeoutMs);
    // foreign_keys is a setting of the connection, not of the file, so it has to be set again on
    // each one opened.
    script("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
  }
  ~SqliteConnection() override { sqlite3_close_v2(db_); }

  Rows query(std::string_view sql, const std::vector<Value>& params) override {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in `sql` is compiled; text with several statements has to go
    // through script().
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) fail();
    struct Finalize {
      sqlite3_stmt* s;
      ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers placeholders from 1, the vector from 0, so params[0] fills the first "?".
      const int at = static_cast<int>(i) + 1;
      if (const auto* n = std::get_if<int64_t>(&params[i])) {
        sqlite3_bind_int64(stmt, at, *n);
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, at);
      }
    }
    Rows out;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) out.columns.emplace_back(sqlite3_column_name(stmt, c));
    // Rows are read until SQLITE_DONE, which also brings a write with RETURNING to its end. When a
    // step fails, fail() copies the error before `finalize` releases the statement during
    // unwinding.
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail();
      auto& row = out.rows.emplace_back();
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c))); break;
          case SQLITE_NULL: row.emplace_back(nullptr); break;
          default: {
            // The text is fetched before its length, because sqlite3_column_text may convert the
            // value and sqlite3_column_bytes then counts the converted form. Floating-point values
            // and blobs also arrive here and come back as strings.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
      }
    }
    return out;
  }

  // IMMEDIATE takes the write lock up front, so two writers queue on the
  // busy timeout instead of failing when a reader upgrades.
  void begin() override { script("BEGIN IMMEDIATE"); }
  void commit() override { script("COMMIT"); }
  // Autocommit is off only while a transaction is open, so calling this after a commit, or after
  // SQLite has itself rolled back, does nothing. The result of the ROLLBACK is ignored, so an
  // error already on its way to the caller is not replaced.
  void rollback() override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void script(std::string_view sql) override {
    // The copy supplies the terminating zero that sqlite3_exec needs and a string_view does not
    // promise.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  }

 private:
  [[noreturn]] void fail() {
    throw DbError(stateOf(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_));
  }
  sqlite3* db_ = nullptr;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}
  // The lock covers the lookup and the opening, not the queries run afterwards. References stay
  // good because map entries do not move and none is erased here. If opening throws, the slot
  // stays null and the thread's next call tries again.
  Connection& connection() override {
    std::lock_guard lock(mutex_);
    auto& slot = connections_[std::this_thread::get_id()];
    if (!slot) slot = std::make_unique<SqliteConnection>(path_);
    return *slot;
  }
  const char* engine() const override { return "sqlite"; }

 private:
  std::string path_;
  std::mutex mutex_;
  std::map<std::thread::id, std::unique_ptr<SqliteConnection>> connections_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path) {
  auto db = std::make_unique<SqliteDatabase>(path);
  // The schema is brought up to date before anyone receives the database; if migrate throws, `db`
  // is destroyed and nothing is returned.
  migrate(*db);
  return db;
}

}  // namespace tb::accounts
