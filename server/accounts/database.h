// The storage seam of the accounts backend: one SQL dialect both engines
// understand ("?" placeholders, RETURNING, ON CONFLICT), one connection per
// thread, and errors that carry the PostgreSQL state code.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tb::accounts {

using Value = std::variant<std::nullptr_t, int64_t, std::string>;

struct Rows {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
  bool empty() const { return rows.empty(); }
};

// A failed statement. `code` is the PostgreSQL SQLSTATE ("23505" for a
// unique violation), mapped from SQLite's extended codes there.
struct DbError : std::runtime_error {
  std::string code;
  DbError(std::string c, const std::string& message) : std::runtime_error(message), code(std::move(c)) {}
};

inline constexpr const char* kUniqueViolation = "23505";

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Rows query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // Several statements without parameters (the migrations).
  virtual void script(std::string_view sql) = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  // The calling thread's own connection, opened on first use.
  virtual Connection& connection() = 0;
  virtual const char* engine() const = 0;
};

// Runs `work` in one transaction on this thread's connection: committed when
// it returns, rolled back when it throws.
template <class Work>
auto inTransaction(Database& db, Work&& work) {
  Connection& c = db.connection();
  c.begin();
  try {
    if constexpr (std::is_void_v<decltype(work(c))>) {
      work(c);
      c.commit();
    } else {
      auto result = work(c);
      c.commit();
      return result;
    }
  } catch (...) {
    c.rollback();
    throw;
  }
}

// The schema, step by step; `migrate` applies the steps a database has not
// run yet, each in its own transaction, and records them.
const std::vector<std::string>& migrations();
void migrate(Database& db);

std::unique_ptr<Database> openSqlite(const std::string& path);
// A libpq connection string ("postgresql://…" or "host=… dbname=…").
std::unique_ptr<Database> openPostgres(const std::string& conninfo);

}  // namespace tb::accounts
