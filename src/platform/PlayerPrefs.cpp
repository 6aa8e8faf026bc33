/*
 * Keeps settings as typed rows of one SQLite table, behind a single process-wide connection and a
 * set of statements prepared once for it. Opening closes the previous store, lays out and checks
 * the file, moves a damaged one away and tries once more, then prepares the statements; the
 * in-memory variant builds the same table without a file. Getters and setters bind a shared
 * statement, step it and reset it on the way out, so no result may be used after that. While
 * nothing is open, reads give defaults and writes are dropped.
 */
#include "platform/PlayerPrefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/Services.h"

namespace noctel {
namespace {

constexpr const char* kFileName = "prefs.sqlite";

// The value column has no declared type, so SQLite stores what was bound without converting it:
// the text "12" stays a text and does not turn into 12. The last CHECK ties that storage type to
// kind, which lets readers trust kind alone. IF NOT EXISTS leaves a table of another layout as it
// is; PrepareAll then finds the mismatch.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),"
    " value NOT NULL,"
    " CHECK ((kind = 'int' AND typeof(value) = 'integer') OR"
    "        (kind = 'string' AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

// Bound to one connection: they are null while the store is closed and must be finalized before it
// closes, because sqlite3_close refuses a connection that still has statements.
struct Statements {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* all = nullptr;
};

// A null db means closed. A store in memory has a db but leaves saving false, so the two are
// separate questions. lastError and notice outlive Close, so the game can still show them
// afterwards; Open clears both.
struct Store {
  sqlite3* db = nullptr;
  Statements st;
  std::filesystem::path file;
  std::string lastError;
  std::string notice;
  bool warnedClosed = false;
  bool saving = false;
  std::set<std::string, std::less<>> unreadable;  // keys read as the kind they do not hold
};

// Built at the first call, so it can be used during static initialisation whatever order the
// source files start in.
Store& TheStore() {
  static Store store;
  return store;
}

// Goes through the addresses of the slots so that each one is nulled as well. Finalizing null does
// nothing, which lets this run on a half-prepared set or twice in a row.
void Finalize(Statements& st) {
  for (sqlite3_stmt** s : {&st.get, &st.set, &st.has, &st.remove, &st.removeAll, &st.all}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

// Leaves a statement ready for its next use whatever happened in this one.
struct Use {
  sqlite3_stmt* s;
  explicit Use(sqlite3_stmt* stmt) : s(stmt) {}
  // Without the reset, a SELECT left standing on its row would keep its read transaction open, and
  // the next bind on the same statement would be refused. The statement must not be null, so
  // callers test for an open store before making a Use.
  ~Use() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
};

// The explicit length keeps a text with a zero byte inside from being cut there. SQLITE_TRANSIENT
// makes SQLite take its own copy, so the caller's string need not outlive the call.
bool BindText(sqlite3_stmt* s, int index, const std::string& text) {
  return sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
         SQLITE_OK;
}

// The text is asked for before its size, because the size then counts the bytes of that UTF-8
// form. SQLite owns the memory and drops it at the next step or reset, hence the copy. A NULL
// column reads as an empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  const int size = sqlite3_column_bytes(s, column);
  return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// The table accepts any 64-bit integer, so a row written by another program may not fit. Such a
// value stops at the nearest end: 3000000000 reads as 2147483647, where a plain cast would wrap to
// -1294967296.
int32_t ColumnInt32(sqlite3_stmt* s, int column) {
  const sqlite3_int64 v = sqlite3_column_int64(s, column);
  return static_cast<int32_t>(std::clamp<sqlite3_int64>(v, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
}

// Writes need an open store; the first lost write says so, once per closed spell.
sqlite3* Writable() {
  Store& store = TheStore();
  if (store.db == nullptr && !store.warnedClosed) {
    // Stays set until Open clears it, so a game that writes in each frame gives one line.
    store.warnedClosed = true;
    std::cerr << "noctel: the store is not open; settings are not being saved\n";
  }
  return store.db;
}

// Reads the connection's latest error, so it must run before another call on that connection
// replaces it. The setters return nothing; this line on standard error is the only sign of a lost
// write.
void ReportWriteError(const char* what, const std::string& key) {
  std::cerr << "noctel: store " << what << " failed for key \"" << key
            << "\": " << sqlite3_errmsg(TheStore().db) << '\n';
}

// Reports the error and leaves the store closed, returning false so that callers can return it
// directly. A message made by DbError is complete before this body runs, which matters because the
// connection it came from is closed here. Closing a null connection does nothing, so it also
// serves failures before any file was opened.
bool Fail(std::string message) {
  Store& store = TheStore();
  store.lastError = std::move(message);
  std::cerr << "noctel: " << store.lastError << '\n';
  Finalize(store.st);
  sqlite3_close(store.db);
  store.db = nullptr;
  return false;
}

// Needs the connection that failed to be still in the store, so it has to be called before Fail
// closes it. SQLite normally hands out a connection even when opening fails, just to carry this
// message.
std::string DbError(const std::string& what) {
  return what + " " + TheStore().file.string() + ": " + sqlite3_errmsg(TheStore().db);
}

// The persistent flag tells SQLite that the statement will be kept for long, so it avoids tying up
// the small memory pool meant for short-lived ones.
bool Prepare(const char* sql, sqlite3_stmt** out) {
  return sqlite3_prepare_v3(TheStore().db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) ==
         SQLITE_OK;
}

// A value of the other kind is never taken for a missing one: it is logged once and guarded.
void WrongKind(const std::string& key, const char* holds, const char* wanted) {
  Store& store = TheStore();
  // insert tells whether the key is new, so a getter called in each frame logs a mismatch once.
  // Close and DeleteAll empty the set, after which the same key can be logged again.
  if (!store.unreadable.insert(key).second) return;
  std::cerr << "noctel: store key \"" << key << "\" holds " << holds << ", not " << wanted
            << "; it is kept as it is\n";
}

// The file's own check, run on every open: damage behind an intact header shows here.
bool Intact(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) return false;
  // A sound file answers with the single row "ok"; otherwise the first row describes a problem.
  // The text is compared before the statement is finalized, as it belongs to the statement.
  bool ok = sqlite3_step(s) == SQLITE_ROW && ColumnText(s, 0) == "ok";
  sqlite3_finalize(s);
  return ok;
}

// Extended result codes keep the general code in their low byte. SQLITE_CORRUPT_INDEX, for
// instance, is 779, and 779 & 0xff is 11, which is SQLITE_CORRUPT.
bool Damaged(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Keeps a damaged store beside the profile under a free name, with its journal; never deletes it.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path aside;
  for (int n = 1; n < 1000; ++n) {
    // Starts again from the plain name each round, since += appends. The names tried are
    // prefs.sqlite.damaged, then prefs.sqlite.damaged-2, -3 and so on.
    aside = file;
    aside += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) return std::nullopt;
  // SQLite finds the log by the database's name plus a suffix. The log may hold commits that are
  // not in the main file yet, so it has to follow it, and the fresh store must not meet the old
  // log under its own name.
  for (const char* side : {"-wal", "-shm"}) {
    auto from = file, to = aside;
    from += side;
    to += side;
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
  }
  return aside;
}

// Both lengths are given as 16 because the signature ends in a zero byte that a plain C string
// comparison would miss. A file shorter than that fails the read and counts as no store.
bool HasStoreHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[16] = {};
  return in.read(head, sizeof head) &&
         std::string_view(head, sizeof head) == std::string_view("SQLite format 3\0", 16);
}

// Failed means that Fail has already reported the error and closed the connection. Damaged leaves
// the connection open, so the caller can still read its message and must close it.
enum class Opened { Ok, Damaged, Failed };

Opened OpenFile(const std::filesystem::path& file) {
  Store& store = TheStore();
  std::error_code ec;
  const bool fresh =
      !std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0;
  // SQLite puts off reading the file, so a successful open proves little. A file that is not a
  // database usually shows itself at the first set-up statement below.
  int rc =
      sqlite3_open_v2(file.c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK)
    return Damaged(rc) ? Opened::Damaged : (Fail(DbError("cannot open the store")), Opened::Failed);
  // SQLite falls back to read-only access when the file cannot be written, and still reports
  // success. Unchecked, the store would seem to work while each write failed.
  if (sqlite3_db_readonly(store.db, "main") == 1) {
    Fail("the store " + file.string() + " is read-only");
    return Opened::Failed;
  }
  // Waits up to two seconds for a lock another process holds instead of failing at once.
  sqlite3_busy_timeout(store.db, 2000);
  // Every commit is in the log already, as safe as during play: closing need not copy the log
  // into the file and wait for the disk. A full log is folded in while the game writes.
  sqlite3_db_config(store.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // WAL keeps each commit safe from a killed process without an fsync per write; a second
  // process (the prefs command) can read while the game runs. A new store holds nothing to lose
  // yet, so it is laid out without waiting for the disk.
  const char* const setUp[] = {fresh ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL",
                               "PRAGMA journal_mode = WAL", kSchema, "PRAGMA synchronous = NORMAL"};
  // The order matters: the first setting must be in force before the journal switch and the table
  // write anything, and the last one brings a new store to the same level as an existing one for
  // play.
  for (const char* sql : setUp) {
    rc = sqlite3_exec(store.db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) continue;
    if (Damaged(sqlite3_extended_errcode(store.db))) return Opened::Damaged;
    Fail(DbError("cannot use the store"));
    return Opened::Failed;
  }
  if (!Intact(store.db)) return Opened::Damaged;
  return Opened::Ok;
}

// Preparing checks table and column names, so this doubles as the layout check. The chain stops at
// the first failure, and Fail finalizes those already made. OR REPLACE swaps the whole row, so a
// key can change kind without breaking the table's CHECK.
bool PrepareAll() {
  Statements& st = TheStore().st;
  if (!Prepare("SELECT kind, value FROM prefs WHERE key = ?1", &st.get) ||
      !Prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &st.set) ||
      !Prepare("SELECT 1 FROM prefs WHERE key = ?1", &st.has) ||
      !Prepare("DELETE FROM prefs WHERE key = ?1", &st.remove) ||
      !Prepare("DELETE FROM prefs", &st.removeAll) ||
      !Prepare("SELECT key, kind, value FROM prefs ORDER BY key", &st.all)) {
    return Fail(DbError("the store has an unexpected layout:"));
  }
  return true;
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& profileDir) {
  Close();
  Store& store = TheStore();
  store.lastError.clear();
  store.notice.clear();
  store.warnedClosed = false;
  store.file = profileDir / kFileName;

  std::error_code ec;
  std::filesystem::create_directories(profileDir, ec);
  // create_directories also returns false for a folder that already exists, so the error code is
  // tested and not the result.
  if (ec || !std::filesystem::is_directory(profileDir, ec)) {
    return Fail("cannot create the profile folder " + profileDir.string() + ": " +
                (ec ? ec.message() : std::string("not a folder")));
  }

  Opened opened = OpenFile(store.file);
  if (opened == Opened::Damaged && !HasStoreHeader(store.file)) {
    // Not a store at all: it may not be ours, so it is left alone.
    const std::string why = DbError("cannot use the store");
    return Fail(why);
  }
  if (opened == Opened::Damaged) {
    // The connection goes before the files move, so nothing holds them under their old names. Fail
    // is not used here because this case can be recovered: lastError stays empty and the notice
    // tells the player.
    Finalize(store.st);
    sqlite3_close(store.db);
    store.db = nullptr;
    auto aside = SetAside(store.file);
    if (!aside)
      return Fail("the store " + store.file.string() + " is damaged and cannot be set aside");
    store.notice = "The saved game was damaged and has been set aside; a new one was started.";
    std::cerr << "noctel: the store " << store.file.string() << " is damaged; it is kept as "
              << aside->string() << " and a fresh store is started\n";
    // One retry only: a new file that also reads as damaged points to something a further rename
    // would not cure.
    opened = OpenFile(store.file);
    if (opened == Opened::Damaged)
      return Fail("the fresh store " + store.file.string() + " cannot be used");
  }
  if (opened == Opened::Failed) return false;
  if (!PrepareAll()) return false;
  // Set last, after the file is checked and the statements exist, so Saving() is never true for a
  // half-opened store.
  store.saving = true;
  return true;
}

// Close leaves lastError alone, so the reason an earlier Open failed can still be read, and it
// leaves saving false. If even this store cannot be made, the game runs closed: reads give
// defaults and writes are dropped.
void PlayerPrefs::OpenUnsaved(const std::string& why) {
  Close();
  Store& store = TheStore();
  store.file = ":memory:";
  if (sqlite3_open(":memory:", &store.db) != SQLITE_OK ||
      sqlite3_exec(store.db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !PrepareAll()) {
    Fail("cannot make a store in memory");
    return;
  }
  store.notice = "Progress is not being saved: " + why;
  std::cerr << "noctel: playing without saving: " << why << '\n';
}

bool PlayerPrefs::Saving() { return TheStore().db != nullptr && TheStore().saving; }

const std::string& PlayerPrefs::Notice() { return TheStore().notice; }

// Shares the getters' statement but logs nothing, so it suits a caller that wants to look before
// reading. The table allows two kinds, so whatever is not "int" is a string. A failed lookup also
// reads as absent.
std::optional<PlayerPrefs::Kind> PlayerPrefs::KindOf(const std::string& key) {
  Store& store = TheStore();
  if (store.db == nullptr) return std::nullopt;
  Use use(store.st.get);
  if (!BindText(use.s, 1, key) || sqlite3_step(use.s) != SQLITE_ROW) return std::nullopt;
  return ColumnText(use.s, 0) == "int" ? Kind::Int : Kind::String;
}

// May be called when nothing is open, as Open and the services' reset do. The statements go first,
// or sqlite3_close would refuse and leave the file open.
void PlayerPrefs::Close() {
  Store& store = TheStore();
  store.unreadable.clear();
  store.saving = false;
  Finalize(store.st);
  if (store.db != nullptr) {
    sqlite3_close(store.db);
    store.db = nullptr;
  }
}

bool PlayerPrefs::IsOpen() { return TheStore().db != nullptr; }

const std::string& PlayerPrefs::LastError() { return TheStore().lastError; }

std::filesystem::path PlayerPrefs::DefaultProfileDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, as it would make the profile depend on the working directory.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "noctel";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    // Without a usable HOME the user database gives the home folder. If that has none either, the
    // profile lands in a folder under the working directory.
    const passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return std::filesystem::path("noctel-profile");
  return std::filesystem::path(home) / ".local" / "share" / "noctel";
}

// The kind is checked before the value is touched, because SQLite would otherwise convert silently
// and read the text "12" as 12. A failed lookup gives the default, like a missing key.
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
  Store& store = TheStore();
  if (store.db == nullptr) return defaultValue;
  Use use(store.st.get);
  if (!BindText(use.s, 1, key) || sqlite3_step(use.s) != SQLITE_ROW) return defaultValue;
  if (ColumnText(use.s, 0) != "int")
    return WrongKind(key, "a text", "a whole number"), defaultValue;
  return ColumnInt32(use.s, 1);
}

std::string PlayerPrefs::GetString(const std::string& key, std::string defaultValue) {
  Store& store = TheStore();
  if (store.db == nullptr) return defaultValue;
  Use use(store.st.get);
  if (!BindText(use.s, 1, key) || sqlite3_step(use.s) != SQLITE_ROW) return defaultValue;
  if (ColumnText(use.s, 0) != "string")
    return WrongKind(key, "a whole number", "a text"), defaultValue;
  // The returned string is built before the Use is destroyed, so the copy is complete when the
  // statement resets.
  return ColumnText(use.s, 1);
}

// No transaction is opened, so the single INSERT commits by itself before step reports
// SQLITE_DONE. Writable() must come first, as the statement is null while the store is closed.
void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
  if (Writable() == nullptr) return;
  Use use(TheStore().st.set);
  if (!BindText(use.s, 1, key) ||
      sqlite3_bind_text(use.s, 2, "int", -1, SQLITE_STATIC) != SQLITE_OK ||
      sqlite3_bind_int64(use.s, 3, value) != SQLITE_OK || sqlite3_step(use.s) != SQLITE_DONE) {
    ReportWriteError("write", key);
  }
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (Writable() == nullptr) return;
  Use use(TheStore().st.set);
  if (!BindText(use.s, 1, key) ||
      sqlite3_bind_text(use.s, 2, "string", -1, SQLITE_STATIC) != SQLITE_OK ||
      !BindText(use.s, 3, value) || sqlite3_step(use.s) != SQLITE_DONE) {
    ReportWriteError("write", key);
  }
}

// True for a key of either kind, so a getter may still give its default for a key that exists.
bool PlayerPrefs::HasKey(const std::string& key) {
  Store& store = TheStore();
  if (store.db == nullptr) return false;
  Use use(store.st.has);
  return BindText(use.s, 1, key) && sqlite3_step(use.s) == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (Writable() == nullptr) return;
  Use use(TheStore().st.remove);
  // Deleting a missing key also ends in SQLITE_DONE, so it is not reported.
  if (!BindText(use.s, 1, key) || sqlite3_step(use.s) != SQLITE_DONE) {
    ReportWriteError("delete", key);
  }
}

void PlayerPrefs::DeleteAll() {
  if (Writable() == nullptr) return;
  TheStore().unreadable.clear();
  Use use(TheStore().st.removeAll);
  if (sqlite3_step(use.s) != SQLITE_DONE) {
    std::cerr << "noctel: store delete-all failed: " << sqlite3_errmsg(TheStore().db) << '\n';
  }
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
  std::vector<Entry> entries;
  Store& store = TheStore();
  if (store.db == nullptr) return entries;
  Use use(store.st.all);
  while (sqlite3_step(use.s) == SQLITE_ROW) {
    // A new Entry for each row keeps the field of the other kind at its default, which Entry's
    // comparison relies on.
    Entry e;
    e.key = ColumnText(use.s, 0);
    if (ColumnText(use.s, 1) == "int") {
      e.kind = Kind::Int;
      e.intValue = ColumnInt32(use.s, 2);
    } else {
      e.kind = Kind::String;
      e.stringValue = ColumnText(use.s, 2);
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&PlayerPrefs::Close);
}  // namespace

}  // namespace noctel
