// PostgreSQL through libpq, for crews that outgrow one machine: the same
// statements with "?" turned into "$n", one connection per thread.
#include <libpq-fe.h>

#include <map>
#include <mutex>
#include <thread>

#include "server/accounts/database.h"

namespace tb::accounts {
namespace {

// Columns of these integer types are returned as int64_t, other non-null values as text.
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23;

// Question marks inside quoted text stay: "a = ? AND b = '?'" becomes "a = $1 AND b = '?'". A
// doubled quote flips the flag twice and so leaves it unchanged.
std::string numbered(std::string_view sql) {
  std::string out;
  int n = 0;
  bool quoted = false;
  for (char ch : sql) {
    if (ch == '\'') quoted = !quoted;
    if (ch == '?' && !quoted) {
      out += '$' + std::to_string(++n);
    } else {
      out += ch;
    }
  }
  return out;
}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      // The message is copied before PQfinish frees it. The connection must be closed here because
      // the destructor does not run when a constructor throws.
      std::string message = PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      throw DbError("08001", "cannot connect to PostgreSQL: " + message);
    }
    script("SET client_min_messages = warning");
  }
  ~PostgresConnection() override {
    if (conn_) PQfinish(conn_);
  }

  Rows query(std::string_view sql, const std::vector<Value>& params) override {
    // A connection the server dropped (a restart) is made again, outside a transaction.
    if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
    // Sized up front: values holds pointers into these strings, which growing the vector could
    // invalidate.
    std::vector<std::string> texts(params.size());
    // A null pointer is SQL NULL to libpq, so a null Value needs no branch of its own.
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      if (const auto* n = std::get_if<int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->c_str();
      }
    }
    const std::string text = numbered(sql);
    // No types are given, so the server infers them. The final 0 asks for results as text, which
    // is why integers are parsed below.
    PGresult* res = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0);
    // Takes ownership before the check, so the result is freed even when check throws.
    Result hold{res};
    check(res);
    Rows out;
    const int columns = PQnfields(res);
    for (int c = 0; c < columns; ++c) out.columns.emplace_back(PQfname(res, c));
    for (int r = 0; r < PQntuples(res); ++r) {
      auto& row = out.rows.emplace_back();
      for (int c = 0; c < columns; ++c) {
        // Tested first because PQgetvalue gives an empty string for NULL, which would look like
        // empty text.
        if (PQgetisnull(res, r, c)) {
          row.emplace_back(nullptr);
        } else if (const Oid type = PQftype(res, c); type == kInt8 || type == kInt4 || type == kInt2) {
          row.emplace_back(static_cast<int64_t>(std::stoll(PQgetvalue(res, r, c))));
        } else {
          row.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<size_t>(PQgetlength(res, r, c))));
        }
      }
    }
    return out;
  }

  void begin() override { script("BEGIN"); }
  void commit() override { script("COMMIT"); }
  void rollback() override {
    // Does nothing when no transaction is open. The result is not checked, so a failing ROLLBACK
    // does not throw over the error that led to it.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
  }
  // PQexec takes no parameters but allows several statements separated by semicolons, unlike the
  // call in `query`.
  void script(std::string_view sql) override {
    const std::string text(sql);
    PGresult* res = PQexec(conn_, text.c_str());
    Result hold{res};
    check(res);
  }

 private:
  struct Result {
    PGresult* r;
    ~Result() { PQclear(r); }
  };
  // Also copes with a null result: libpq reports it as a fatal error without fields, so the
  // fallback code and the connection's own message are used.
  void check(PGresult* res) {
    const auto status = PQresultStatus(res);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
    const char* message = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    throw DbError(state ? state : "XX000", message ? message : PQerrorMessage(conn_));
  }
  PGconn* conn_;
};

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  // The lock guards the map only; the connection is used without it, because it belongs to the
  // calling thread. If connecting throws, the slot stays empty and the next call tries again.
  Connection& connection() override {
    std::lock_guard lock(mutex_);
    auto& slot = connections_[std::this_thread::get_id()];
    if (!slot) slot = std::make_unique<PostgresConnection>(conninfo_);
    return *slot;
  }
  const char* engine() const override { return "postgres"; }

 private:
  std::string conninfo_;
  std::mutex mutex_;
  std::map<std::thread::id, std::unique_ptr<PostgresConnection>> connections_;
};

}  // namespace

// The schema is brought up to date before anyone gets the database; if that throws, the pointer
// frees it.
std::unique_ptr<Database> openPostgres(const std::string& conninfo) {
  auto db = std::make_unique<PostgresDatabase>(conninfo);
  migrate(*db);
  return db;
}

}  // namespace tb::accounts
