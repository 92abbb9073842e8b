// Schemas written by hand, the way applications write them for MariaDB and
// SQLite, come back through reverse engineering: each is made on a fresh
// database, read through the shipped template, generated with the shipped
// templates into a second database, and then
//  - the two catalogs hold the same facts, except where a row of
//    ModelLimits says what the model cannot keep and why;
//  - the same statements behave the same on both (and as the schema's
//    author meant them to).
// The first rows are the smallest schemas that showed each fault; the
// others are whole application schemas.

#include "reverse_fixture.h"
#include "written_schema_facts.h"

#include <QRegularExpression>

#include <functional>

namespace {

// A statement sequence run on both databases: Setup must run on both,
// Probe must run or fail as ProbeRuns says, and Query must give Expected
// (its rows, fields joined by "|", rows by a line break) on both.
struct TBehaviour
{
    // Goes into SCOPED_TRACE, so it heads each failure message raised while this entry runs.
    const char *What;
    // May hold several statements separated by semicolons. The last one is written without a
    // semicolon, because the test appends it. An empty string means there is nothing to set up. A
    // null pointer is not allowed, since the test reads the first character to decide.
    const char *Setup;
    // Follows the same convention as Setup: no closing semicolon, and an empty string skips the
    // step, in which case ProbeRuns is not looked at.
    const char *Probe;
    // False marks a statement that a constraint or a column type must refuse. Only success or
    // failure is compared, not the server's error text, so the Query beside it usually shows that
    // the refused row is absent.
    bool ProbeRuns;
    // Runs after Setup and Probe, also when the probe was meant to fail. It must itself succeed. A
    // query that can give several rows needs a fixed order, because the rows are compared as one
    // text.
    const char *Query;
    // Written as the database runner prints it. In the MariaDB rows a stored single backslash
    // shows up doubled here, so the value C:\temp is expected with two backslashes, which takes
    // four in an ordinary C++ literal.
    const char *Expected;
};

// One row of the parameterised test. The entries of Behaviour share the two databases and run in
// the order given, so rows inserted by one entry are still there for the next. Moving, removing or
// adding an entry can change the counts and ids that later entries expect.
struct TWrittenSchema
{
    // Becomes the last part of the test's name, so it must be unique among the schemas and, by
    // GoogleTest's rule, consist of letters, digits and underscores.
    const char *Name;
    // Decides, through KindOf, which kind of scratch database both sides get and which rows of
    // ModelLimits apply. It must fit the dialect of Sql and the template.
    TExampleServer Server;
    // Name of the reverse-engineering template that ReverseWith uses to read the original
    // database.
    const char *Template;
    // Run as a single script on the empty original database only. The copy never sees this text;
    // it gets the script generated from the model that was read back.
    const char *Sql;
    std::vector<TBehaviour> Behaviour;
};

// GoogleTest finds this overload through the parameter's namespace, so it has to stay in the same
// namespace as the struct. Without it a failing test would print the parameter as raw bytes
// instead of the schema's name.
void PrintTo(const TWrittenSchema &s, std::ostream *os) { *os << s.Name; }

// ---------------------------------------------------------------- MariaDB

const TWrittenSchema AutoIncrementKey{
    "mariadb_auto_increment", TExampleServer::MariaDB, "ReverseMariaDB",
    "CREATE TABLE counter (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, label VARCHAR(20)) AUTO_INCREMENT = 50;",
    {{"an insert without the key takes the table's next number", "", "INSERT INTO counter (label) VALUES ('a')", true,
      "SELECT id, label FROM counter", "50|a"}}};

// Each value is chosen so that a lost attribute shows. 4000000000 lies above 2147483647, the top
// of a signed INT, so the key must still be UNSIGNED. The level 7 prints as 07 only while the
// display width 2 and ZEROFILL both survive; the default width of an unsigned TINYINT would give
// 007. The two refusals rely on strict SQL mode and leave the count at the single row from the
// first entry.
const TWrittenSchema FullColumnTypes{
    "mariadb_column_types", TExampleServer::MariaDB, "ReverseMariaDB",
    "CREATE TABLE flag (id INT UNSIGNED NOT NULL PRIMARY KEY, active TINYINT(1) NOT NULL DEFAULT 1,"
    " level TINYINT(2) UNSIGNED ZEROFILL NOT NULL DEFAULT 7, mood ENUM('sad','ok') NOT NULL DEFAULT 'ok',"
    " rights SET('read','write') NOT NULL DEFAULT 'read', KEY flag_mood (mood));",
    {{"an unsigned key takes a number above the signed range", "", "INSERT INTO flag (id) VALUES (4000000000)", true,
      "SELECT id, active, level, mood, rights FROM flag", "4000000000|1|07|ok|read"},
     {"an unsigned key refuses a negative number", "", "INSERT INTO flag (id) VALUES (-1)", false, "SELECT COUNT(*) FROM flag", "1"},
     {"a value outside the enumeration is refused", "", "INSERT INTO flag (id, mood) VALUES (2, 'glad')", false,
      "SELECT COUNT(*) FROM flag", "1"}}};

// BINARY(4) pads its empty default to four zero bytes, hence 00000000, while VARBINARY keeps
// exactly what it is given. The salt checks the escaping: four backslashes in this source are two
// in the SQL and one in the stored value, the 5C in 61625C63. An escaping step too many or too few
// on the way through the model would change these bytes.
const TWrittenSchema BinaryDefaults{
    "mariadb_binary_defaults", TExampleServer::MariaDB, "ReverseMariaDB",
    "CREATE TABLE credential (id INT NOT NULL PRIMARY KEY, token BINARY(4) NOT NULL DEFAULT '',"
    " salt VARBINARY(8) NOT NULL DEFAULT 'ab\\\\c', hint VARCHAR(30) NOT NULL DEFAULT 'it''s C:\\\\temp');",
    {{"the defaults are the bytes and the text the author gave", "", "INSERT INTO credential (id) VALUES (1)", true,
      "SELECT HEX(token), HEX(salt), hint FROM credential", "00000000|61625C63|it's C:\\\\temp"}}};

// VARCHAR(20000) needs up to 20000 bytes in latin1, but up to 80000 in utf8mb4, which is more than
// MariaDB's row limit of 65535, so the table's character set must come back with it. In account
// the column's own collation must win over the table's: 'Ann' is a new login beside 'ann', giving
// two rows, while the name 'ANN' collides with 'Ann' under the case-insensitive table collation.
const TWrittenSchema CharacterSets{
    "mariadb_character_sets", TExampleServer::MariaDB, "ReverseMariaDB",
    "CREATE TABLE legacy (id INT NOT NULL PRIMARY KEY, body VARCHAR(20000) NOT NULL DEFAULT '')"
    " ENGINE=MyISAM DEFAULT CHARSET=latin1;\n"
    "CREATE TABLE account (login VARCHAR(64) COLLATE utf8mb4_bin NOT NULL PRIMARY KEY, name VARCHAR(64) NOT NULL,"
    " UNIQUE KEY account_name (name)) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;",
    {{"a login differing only in letter case is another login", "INSERT INTO account VALUES ('ann', 'Ann')",
      "INSERT INTO account VALUES ('Ann', 'Ann Two')", true, "SELECT COUNT(*) FROM account", "2"},
     {"a name differing only in letter case is a duplicate", "", "INSERT INTO account VALUES ('bob', 'ANN')", false,
      "SELECT COUNT(*) FROM account", "2"}}};

// MariaDB accepts a BLOB column in a key only with a prefix length, so losing the 64 would make
// the generated table fail. The entries build on each other: the first leaves 'colour' at point (1
// 1), the second adds 'size' at (5 5). The word green is only in the body of 'colour', and only (1
// 1) lies in the square from 0 to 3, so both searches give that one name.
const TWrittenSchema KeyPrefixesAndKinds{
    "mariadb_key_prefixes", TExampleServer::MariaDB, "ReverseMariaDB",
    "CREATE TABLE page_prop (name TINYBLOB NOT NULL, url VARCHAR(255), body TEXT, pos POINT NOT NULL,"
    " PRIMARY KEY (name(64)), KEY url_start (url(40)), FULLTEXT KEY body_words (body), SPATIAL KEY pos_area (pos))"
    " ENGINE=MyISAM;",
    {{"the key is the name's first 64 bytes",
      "INSERT INTO page_prop VALUES ('colour', 'https://example.org/a', 'red green blue', ST_GeomFromText('POINT(1 1)'))",
      "INSERT INTO page_prop VALUES ('colour', 'x', 'y', ST_GeomFromText('POINT(2 2)'))", false, "SELECT COUNT(*) FROM page_prop",
      "1"},
     {"a full-text search finds the words",
      "INSERT INTO page_prop VALUES ('size', 'https://example.org/b', 'large medium small', ST_GeomFromText('POINT(5 5)'))", "",
      true, "SELECT name FROM page_prop WHERE MATCH (body) AGAINST ('+green' IN BOOLEAN MODE)", "colour"},
     {"a spatial search finds the points", "", "", true,
      "SELECT name FROM page_prop WHERE MBRContains(ST_GeomFromText('POLYGON((0 0, 0 3, 3 3, 3 0, 0 0))'), pos)", "colour"}}};

// A forum: users, their sessions and posts.
const TWrittenSchema Forum{
    "mariadb_forum", TExampleServer::MariaDB, "ReverseMariaDB",
    R"(CREATE TABLE users (
  id INT UNSIGNED NOT NULL AUTO_INCREMENT,
  login VARCHAR(40) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  email VARCHAR(190) NOT NULL,
  display_name VARCHAR(80) NOT NULL DEFAULT '',
  status ENUM('pending','active','banned') NOT NULL DEFAULT 'pending',
  is_admin TINYINT(1) NOT NULL DEFAULT 0,
  post_count INT UNSIGNED NOT NULL DEFAULT 0,
  karma SMALLINT NOT NULL DEFAULT 0,
  created_at DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  updated_at TIMESTAMP NULL DEFAULT NULL ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  UNIQUE KEY users_login (login),
  UNIQUE KEY users_email (email)
) ENGINE=InnoDB AUTO_INCREMENT=1001 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci COMMENT='Registered members';
CREATE TABLE sessions (
  user_id INT UNSIGNED NOT NULL,
  token BINARY(16) NOT NULL,
  csrf BINARY(4) NOT NULL DEFAULT '',
  ip VARBINARY(16) DEFAULT NULL,
  payload MEDIUMBLOB,
  expires_at INT UNSIGNED NOT NULL,
  PRIMARY KEY (token),
  KEY sessions_user (user_id),
  KEY sessions_expiry (expires_at),
  CONSTRAINT sessions_user_fk FOREIGN KEY (user_id) REFERENCES users (id) ON DELETE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
CREATE TABLE posts (
  id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT,
  author_id INT UNSIGNED DEFAULT NULL,
  title VARCHAR(200) NOT NULL,
  slug VARCHAR(255) NOT NULL,
  body MEDIUMTEXT NOT NULL,
  tags SET('news','howto','offtopic') NOT NULL DEFAULT '',
  score DECIMAL(8,2) UNSIGNED NOT NULL DEFAULT 0.00,
  published TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  UNIQUE KEY posts_slug (slug(100)),
  KEY posts_author (author_id, published DESC),
  FULLTEXT KEY posts_text (title, body),
  CONSTRAINT posts_author_fk FOREIGN KEY (author_id) REFERENCES users (id) ON DELETE SET NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;)",
    {{"an insert without the key takes the next member number and the defaults", "",
      "INSERT INTO users (login, email) VALUES ('Ann', 'ann@example.org')", true,
      "SELECT id, status, is_admin, post_count, karma FROM users WHERE login = 'Ann'", "1001|pending|0|0|0"},
     {"a login differing only in letter case is another member", "",
      "INSERT INTO users (login, email) VALUES ('ann', 'ann.two@example.org')", true, "SELECT COUNT(*) FROM users", "2"},
     {"an e-mail differing only in letter case is a duplicate", "",
      "INSERT INTO users (login, email) VALUES ('Bob', 'ANN@example.org')", false, "SELECT COUNT(*) FROM users", "2"},
     {"a status outside the enumeration is refused", "",
      "INSERT INTO users (login, email, status) VALUES ('Dan', 'dan@example.org', 'deleted')", false,
      "SELECT COUNT(*) FROM users", "2"},
     {"an unsigned counter refuses a negative number", "", "UPDATE users SET post_count = -1 WHERE login = 'Ann'", false,
      "SELECT post_count FROM users WHERE login = 'Ann'", "0"},
     {"the ids after a delete and an insert",
      "INSERT INTO users (login, email) VALUES ('Cid', 'cid@example.org');\nDELETE FROM users WHERE login = 'Cid';\n"
      "INSERT INTO users (login, email) VALUES ('Eve', 'eve@example.org')",
      "", true, "SELECT login, id FROM users ORDER BY id", "Ann|1001\nann|1002\nEve|1005"},
     {"a session's token default is four zero bytes", "",
      "INSERT INTO sessions (user_id, token, expires_at) VALUES (1001, UNHEX('00112233445566778899AABBCCDDEEFF'), 1700000000)",
      true, "SELECT HEX(csrf), ip IS NULL FROM sessions", "00000000|1"},
     {"changing a member stamps the change", "UPDATE users SET karma = 3 WHERE login = 'Ann'", "", true,
      "SELECT login, updated_at IS NOT NULL FROM users ORDER BY id", "Ann|1\nann|0\nEve|0"},
     {"a full-text search finds the posts",
      "INSERT INTO posts (author_id, title, slug, body) VALUES (1001, 'Replication basics', 'replication-basics',"
      " 'How a replica follows its primary.'), (1002, 'Backups', 'backups', 'Dumps, snapshots and replication lag.'),"
      " (1001, 'Indexes', 'indexes', 'Prefix and full-text indexes.')",
      "", true, "SELECT slug FROM posts WHERE MATCH (title, body) AGAINST ('+replication' IN BOOLEAN MODE) ORDER BY slug",
      "backups\nreplication-basics"},
     {"slugs are unique by their first hundred characters", "",
      "INSERT INTO posts (title, slug, body) VALUES ('Same start', CONCAT(REPEAT('x', 100), 'a'), ''),"
      " ('Same start again', CONCAT(REPEAT('x', 100), 'b'), '')",
      false, "SELECT COUNT(*) FROM posts", "3"},
     {"deleting a member deletes the sessions and keeps the posts", "DELETE FROM users WHERE login = 'Ann'", "", true,
      "SELECT (SELECT COUNT(*) FROM sessions), (SELECT COUNT(*) FROM posts WHERE author_id IS NULL)", "0|2"}}};

// A wiki: binary titles, a key over the first bytes of a blob, MyISAM tables
// in older character sets, full-text and spatial indexes.
const TWrittenSchema Wiki{
    "mariadb_wiki", TExampleServer::MariaDB, "ReverseMariaDB",
    R"(CREATE TABLE page (
  page_id INT UNSIGNED NOT NULL AUTO_INCREMENT,
  page_namespace INT NOT NULL DEFAULT 0,
  page_title VARBINARY(255) NOT NULL DEFAULT '',
  page_is_redirect TINYINT UNSIGNED NOT NULL DEFAULT 0,
  page_touched BINARY(14) NOT NULL DEFAULT '',
  page_len INT UNSIGNED NOT NULL DEFAULT 0,
  PRIMARY KEY (page_id),
  UNIQUE KEY page_name_title (page_namespace, page_title),
  KEY page_len (page_len)
) ENGINE=InnoDB DEFAULT CHARSET=binary;
CREATE TABLE page_props (
  pp_page INT UNSIGNED NOT NULL,
  pp_propname VARBINARY(60) NOT NULL,
  pp_value BLOB NOT NULL,
  pp_sortkey FLOAT DEFAULT NULL,
  PRIMARY KEY (pp_page, pp_propname),
  UNIQUE KEY pp_propname_sortkey_page (pp_propname, pp_sortkey, pp_page),
  KEY pp_value_start (pp_value(16))
) ENGINE=InnoDB DEFAULT CHARSET=binary;
CREATE TABLE interwiki (
  iw_prefix TINYBLOB NOT NULL,
  iw_url BLOB NOT NULL,
  iw_local TINYINT(1) NOT NULL,
  PRIMARY KEY (iw_prefix(64))
) ENGINE=InnoDB DEFAULT CHARSET=binary;
CREATE TABLE searchindex (
  si_page INT UNSIGNED NOT NULL,
  si_title VARCHAR(255) NOT NULL DEFAULT '',
  si_text MEDIUMTEXT NOT NULL,
  PRIMARY KEY (si_page),
  FULLTEXT KEY si_title (si_title),
  FULLTEXT KEY si_text (si_text)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb3;
CREATE TABLE event_log (
  log_id MEDIUMINT(8) UNSIGNED ZEROFILL NOT NULL AUTO_INCREMENT,
  log_type CHAR(10) NOT NULL DEFAULT 'info',
  log_text VARCHAR(20000) NOT NULL DEFAULT '',
  log_level TINYINT(3) UNSIGNED NOT NULL DEFAULT 3,
  log_ratio FLOAT(7,4) NOT NULL DEFAULT 0.0000,
  log_flags BIT(3) NOT NULL DEFAULT b'101',
  log_year YEAR NOT NULL DEFAULT 2001,
  log_note VARCHAR(40) COLLATE latin1_general_cs DEFAULT 'C:\\temp ''x''',
  PRIMARY KEY (log_id),
  KEY log_type_text (log_type, log_text(50))
) ENGINE=MyISAM AUTO_INCREMENT=200 DEFAULT CHARSET=latin1;
CREATE TABLE place (
  place_id SMALLINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  place_name VARCHAR(100) NOT NULL,
  place_pos POINT NOT NULL,
  SPATIAL KEY place_pos (place_pos)
) ENGINE=MyISAM DEFAULT CHARSET=utf8mb4;)",
    {{"an insert without the key takes the next page number and the defaults", "",
      "INSERT INTO page (page_title) VALUES ('Main_Page')", true, "SELECT page_id, HEX(page_touched), page_len FROM page",
      "1|0000000000000000000000000000|0"},
     {"a title differing only in letter case is another page", "", "INSERT INTO page (page_title) VALUES ('main_page')", true,
      "SELECT COUNT(*) FROM page", "2"},
     {"a wiki prefix is its first 64 bytes", "INSERT INTO interwiki VALUES ('en', 'https://en.example.org/$1', 1)",
      "INSERT INTO interwiki VALUES ('en', 'https://other.example.org/$1', 0)", false, "SELECT COUNT(*) FROM interwiki", "1"},
     {"a full-text search finds the pages",
      "INSERT INTO searchindex VALUES (1, 'Main Page', 'Welcome to the wiki'), (2, 'Help', 'Editing pages and links'),"
      " (3, 'Sandbox', 'Try editing here')",
      "", true, "SELECT si_page FROM searchindex WHERE MATCH (si_text) AGAINST ('+editing' IN BOOLEAN MODE) ORDER BY si_page",
      "2\n3"},
     {"the log numbers its rows from its own start, zero-filled, and keeps its defaults",
      "INSERT INTO event_log (log_text) VALUES ('first');\nINSERT INTO event_log (log_text) VALUES ('second');\n"
      "DELETE FROM event_log WHERE log_text = 'second';\nINSERT INTO event_log (log_text) VALUES ('third')",
      "", true, "SELECT log_id, log_type, log_level, log_ratio, BIN(log_flags), log_year, log_note FROM event_log ORDER BY log_id",
      "00000200|info|3|0.0000|101|2001|C:\\\\temp 'x'\n00000202|info|3|0.0000|101|2001|C:\\\\temp 'x'"},
     {"a place inside the area is found by the spatial index",
      "INSERT INTO place (place_name, place_pos) VALUES ('Mill', ST_GeomFromText('POINT(1 1)')),"
      " ('Harbour', ST_GeomFromText('POINT(20 20)'))",
      "", true,
      "SELECT place_id, place_name FROM place WHERE MBRContains(ST_GeomFromText('POLYGON((0 0, 0 5, 5 5, 5 0, 0 0))'), place_pos)",
      "1|Mill"}}};

// ----------------------------------------------------------------- SQLite

const TWrittenSchema DeclaredTypes{
    "sqlite_declared_types", TExampleServer::SQLite, "ReverseSQLite",
    "CREATE TABLE measure (id INTEGER PRIMARY KEY, n INT, s INT2, ok BOOL, taken TIMESTAMP, amount DECIMAL(10,2),"
    " u INTEGER UNSIGNED, w int(11));",
    {{"numbers stored as text are stored as numbers and compare as numbers", "",
      "INSERT INTO measure (n, s, ok, amount, u, w) VALUES ('007', '12', '1', '10.50', '42', '0011')", true,
      "SELECT typeof(n), n = 7, typeof(s), typeof(ok), typeof(amount), amount, typeof(u), typeof(w), w = 11 FROM measure",
      "integer|1|integer|integer|real|10.5|integer|integer|1"}}};

// Tells AUTOINCREMENT from a plain INTEGER PRIMARY KEY. After ids 1 to 3 are given out and 3 is
// deleted, SQLite still remembers 3 as the highest id used and gives 4. A plain key would take the
// highest id present plus one and give 3 again.
const TWrittenSchema Autoincrement{
    "sqlite_autoincrement", TExampleServer::SQLite, "ReverseSQLite",
    "CREATE TABLE ticket (id INTEGER PRIMARY KEY AUTOINCREMENT, subject TEXT NOT NULL);",
    {{"the ids after a delete and an insert are never reused",
      "INSERT INTO ticket (subject) VALUES ('a'), ('b'), ('c');\nDELETE FROM ticket WHERE id = 3;\n"
      "INSERT INTO ticket (subject) VALUES ('d')",
      "", true, "SELECT id, subject FROM ticket ORDER BY id", "1|a\n2|b\n4|d"}}};

const TWrittenSchema Collations{
    "sqlite_collations", TExampleServer::SQLite, "ReverseSQLite",
    "CREATE TABLE member (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, mail TEXT NOT NULL);\n"
    "CREATE UNIQUE INDEX member_mail ON member (mail COLLATE NOCASE);",
    {{"a mail differing only in letter case is a duplicate", "INSERT INTO member (name, mail) VALUES ('Ann', 'ann@example.org')",
      "INSERT INTO member (name, mail) VALUES ('Bob', 'ANN@example.org')", false, "SELECT COUNT(*) FROM member", "1"},
     {"a name compares without letter case", "", "", true, "SELECT COUNT(*) FROM member WHERE name = 'ANN'", "1"}}};

// Notes of several accounts in notebooks.
const TWrittenSchema Notes{
    "sqlite_notes", TExampleServer::SQLite, "ReverseSQLite",
    R"(CREATE TABLE account (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL COLLATE NOCASE,
  display_name VARCHAR(80),
  is_active BOOL NOT NULL DEFAULT 1,
  created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  credit DECIMAL(10,2) DEFAULT 0
);
CREATE UNIQUE INDEX account_email ON account (email);
CREATE TABLE notebook (
  id INTEGER PRIMARY KEY,
  account_id INT NOT NULL REFERENCES account (id) ON DELETE CASCADE,
  title TEXT NOT NULL COLLATE NOCASE,
  color INT2 DEFAULT 0,
  UNIQUE (account_id, title)
);
CREATE TABLE note (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  notebook_id INTEGER NOT NULL REFERENCES notebook (id) ON DELETE CASCADE,
  body TEXT,
  pinned BOOLEAN DEFAULT 0,
  position INT(11) NOT NULL DEFAULT 0,
  updated INTEGER UNSIGNED
);
CREATE INDEX note_position ON note (notebook_id, position DESC);
CREATE TABLE tag (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, color);
CREATE TABLE note_tag (
  note_id INTEGER NOT NULL REFERENCES note (id) ON DELETE CASCADE,
  tag_name TEXT NOT NULL REFERENCES tag (name),
  PRIMARY KEY (tag_name, note_id)
);)",
    {{"an insert without the key numbers the account and fills the defaults", "",
      "INSERT INTO account (email) VALUES ('ann@example.org')", true, "SELECT id, is_active, credit FROM account", "1|1|0"},
     {"an e-mail differing only in letter case is a duplicate", "", "INSERT INTO account (email) VALUES ('ANN@example.org')",
      false, "SELECT COUNT(*) FROM account", "1"},
     {"a notebook title is unique per account without letter case",
      "INSERT INTO notebook (account_id, title) VALUES ('1', 'Work')", "INSERT INTO notebook (account_id, title) VALUES (1, 'WORK')",
      false, "SELECT typeof(account_id), title FROM notebook", "integer|Work"},
     {"numbers given as text are stored as numbers",
      "INSERT INTO note (notebook_id, body, pinned, position, updated) VALUES (1, 'first', '1', '007', '1700000000')", "",
      true, "SELECT typeof(pinned), typeof(position), position = 7, typeof(updated) FROM note", "integer|integer|1|integer"},
     {"the ids after a delete and an insert",
      "INSERT INTO account (email) VALUES ('bob@example.org'), ('cid@example.org');\n"
      "DELETE FROM account WHERE email = 'cid@example.org';\nINSERT INTO account (email) VALUES ('dan@example.org');\n"
      "INSERT INTO notebook (account_id, title) VALUES (1, 'Home'), (1, 'Trips');\nDELETE FROM notebook WHERE title = 'Trips';\n"
      "INSERT INTO notebook (account_id, title) VALUES (1, 'Recipes')",
      "", true,
      "SELECT (SELECT group_concat(id, ',') FROM (SELECT id FROM account ORDER BY id)),"
      " (SELECT group_concat(id, ',') FROM (SELECT id FROM notebook ORDER BY id))",
      "1,2,4|1,2,3"},
     {"a tag's name compares without letter case", "INSERT INTO tag (name, color) VALUES ('Urgent', 'red')",
      "INSERT INTO note_tag (note_id, tag_name) VALUES (1, 'urgent')", true,
      "SELECT typeof(color), (SELECT COUNT(*) FROM tag WHERE name = 'URGENT') FROM tag", "text|1"}}};

// A small shop's stock: items keyed by their code, suppliers, moves.
const TWrittenSchema Stock{
    "sqlite_stock", TExampleServer::SQLite, "ReverseSQLite",
    R"(CREATE TABLE supplier (
  supplier_id INTEGER PRIMARY KEY AUTOINCREMENT,
  name VARCHAR(100) NOT NULL,
  mail TEXT NOT NULL,
  phone CHAR(20)
);
CREATE UNIQUE INDEX supplier_mail ON supplier (mail COLLATE NOCASE);
CREATE TABLE item (
  sku TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
  supplier_id INT REFERENCES supplier (supplier_id) ON DELETE SET NULL,
  label NVARCHAR(120) NOT NULL,
  qty INT NOT NULL DEFAULT 0,
  unit_price NUMERIC(10,2) NOT NULL DEFAULT 0,
  weight_kg DOUBLE,
  discontinued BOOL NOT NULL DEFAULT 0,
  added DATETIME DEFAULT (datetime('now')),
  notes CLOB
);
CREATE INDEX item_label ON item (label COLLATE NOCASE);
CREATE INDEX item_supplier ON item (supplier_id, qty DESC) WHERE discontinued = 0;
CREATE TABLE stock_move (
  id INTEGER PRIMARY KEY,
  sku TEXT NOT NULL REFERENCES item (sku) ON UPDATE CASCADE,
  delta INT NOT NULL,
  moved_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);)",
    {{"a value stored into a loosely typed column compares as a number",
      "INSERT INTO supplier (name, mail) VALUES ('Bolts Ltd', 'sales@bolts.example')",
      "INSERT INTO item (sku, supplier_id, label, qty, unit_price, weight_kg) VALUES ('ab-1', '1', 'Bolt', '007', '1.50', '0.25')",
      true, "SELECT typeof(qty), qty = 7, typeof(unit_price), unit_price, typeof(supplier_id), weight_kg FROM item",
      "integer|1|real|1.5|integer|0.25"},
     {"a code differing only in letter case is a duplicate", "",
      "INSERT INTO item (sku, label) VALUES ('AB-1', 'Another bolt')", false, "SELECT COUNT(*) FROM item", "1"},
     {"a supplier's mail differing only in letter case is a duplicate", "",
      "INSERT INTO supplier (name, mail) VALUES ('Bolts again', 'SALES@bolts.example')", false, "SELECT COUNT(*) FROM supplier",
      "1"},
     {"the ids after a delete and an insert",
      "INSERT INTO supplier (name, mail) VALUES ('Nuts', 'nuts@example.org');\nDELETE FROM supplier WHERE name = 'Nuts';\n"
      "INSERT INTO supplier (name, mail) VALUES ('Washers', 'washers@example.org');\n"
      "INSERT INTO stock_move (sku, delta) VALUES ('ab-1', 5), ('ab-1', -2);\nDELETE FROM stock_move WHERE delta = -2;\n"
      "INSERT INTO stock_move (sku, delta) VALUES ('ab-1', '3')",
      "", true, "SELECT (SELECT max(supplier_id) FROM supplier), (SELECT group_concat(id || ':' || delta, ',') FROM stock_move)",
      "3|1:5,2:3"},
     {"a renamed item takes its stock moves along", "UPDATE item SET sku = 'ab-2' WHERE sku = 'AB-1'", "", true,
      "SELECT DISTINCT sku FROM stock_move", "ab-2"}}};

// A schema takes part in the test only when it is listed here. The array copies the constants
// above, which are built at start-up in the order they are written in this source, so it has to
// stay below them.
const TWrittenSchema WrittenSchemas[] = {
    AutoIncrementKey, FullColumnTypes, BinaryDefaults, CharacterSets, KeyPrefixesAndKinds, Forum, Wiki,
    DeclaredTypes, Autoincrement, Collations, Notes, Stock,
};

// ------------------------------------------------------------ model limits

// What the model cannot keep of a schema, as a change of the original's
// facts into those the copy must have.
struct TModelLimit
{
    const char *Why;
    // The limit is applied when the kind of the schema's server is in this list; on the others the
    // facts must match without it.
    std::vector<TServerKind> Servers;
    // Edits the original's facts in place, after the limits listed before it have made their
    // changes. What it writes must match, character for character, the text that
    // ReadWrittenSchemaFacts gives for the copy. It may leave the list in any order, since
    // Expected sorts it afterwards.
    std::function<void(QStringList &facts)> Apply;
};

// The primary key of each table, from the facts "primary T (a,b)".
QHash<QString, QStringList> PrimaryKeys(const QStringList &facts)
{
    // Takes the table from the first group and the column list between the brackets from the
    // second. For example, "primary note_tag (tag_name,note_id)" gives note_tag with the columns
    // tag_name and note_id, in key order and not in table order. The pattern is static so that it
    // is built only once.
    static const QRegularExpression primary(QStringLiteral("^primary (\\S+) \\((.*)\\)$"));
    QHash<QString, QStringList> keys;
    for (const QString &fact : facts) {
        // Facts of other kinds do not match and are passed over, so a table without a primary key
        // gets no entry at all.
        const QRegularExpressionMatch m = primary.match(fact);
        if (m.hasMatch())
            keys.insert(m.captured(1), m.captured(2).split(u','));
    }
    return keys;
}

// Rewrites only the position facts and passes the rest through. In sessions the columns start with
// user_id at 1, token at 2 and csrf at 3, and the key is token. The result is token at 1, user_id
// at 2 and csrf still at 3. In note_tag, whose key is (tag_name, note_id), the two columns change
// places.
void KeyColumnsFirst(QStringList &facts)
{
    // The anchors and the closing number limit this to facts such as "column sessions.token at 2".
    // Facts about a column's type or nullness also begin with "column" but do not end this way, so
    // they land in others untouched.
    static const QRegularExpression position(QStringLiteral("^column (\\S+)\\.(\\S+) at (\\d+)$"));
    // Has to be read before facts is replaced at the end of the function.
    const QHash<QString, QStringList> keys = PrimaryKeys(facts);
    QHash<QString, QMap<int, QString>> columns;  // table -> position -> column
    QStringList others;
    for (const QString &fact : facts) {
        // A position fact is taken out of the list here and written anew below; leaving the old
        // one in would make the test expect the column at two places.
        const QRegularExpressionMatch m = position.match(fact);
        if (m.hasMatch())
            columns[m.captured(1)].insert(m.captured(3).toInt(), m.captured(2));
        else
            others << fact;
    }
    // The hash gives the tables in no particular order, which does no harm because the caller
    // sorts the facts.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // A table without a primary key yields an empty list here, so its columns keep the order
        // they had.
        const QStringList key = keys.value(it.key());
        QStringList order = key;
        // The inner map is sorted by position number, so the columns outside the key follow in
        // their original order, whatever order the facts arrived in.
        for (const QString &column : it.value())
            if (!key.contains(column))
                order << column;
        // Numbers the columns afresh from 1 without gaps, key columns included.
        for (qsizetype i = 0; i < order.size(); ++i)
            others << QStringLiteral("column %1.%2 at %3").arg(it.key(), order[i]).arg(i + 1);
    }
    facts = others;
}

// Each row changes what is expected of every schema on its servers, not just of the one that first
// needed it. A row that is too broad would therefore hide real losses elsewhere. The rows are
// applied from top to bottom.
const TModelLimit ModelLimits[] = {
    {"The model build puts the primary-key columns first, in key order, before the others in their own order: the "
     "model ranks attributes so, and generation writes them in that order.",
     {TServerKind::MariaDB, TServerKind::SQLite}, KeyColumnsFirst},
    {"A SQLite column declared without a type comes back as BLOB: the model's attribute has a data type, and BLOB "
     "gives the column the same affinity (none), so values are stored as they come.",
     {TServerKind::SQLite},
     [](QStringList &facts) {
         // Matches a column fact where the nullness follows the name directly, with no type
         // between. The column color of the table tag in the notes schema is declared that way:
         // "column tag.color NULL" becomes "column tag.color blob NULL". A fact that names a type
         // has another word in between and stays as it is.
         static const QRegularExpression untyped(QStringLiteral("^(column \\S+) (NULL|NOT NULL)$"));
         for (QString &fact : facts)
             fact.replace(untyped, QStringLiteral("\\1 blob \\2"));
     }},
};

// Turns the original's facts into those the copy must show. The list is taken by value, so the
// limits work on a copy and the caller's facts stay as they were read.
QStringList Expected(const TWrittenSchema &s, QStringList facts)
{
    for (const TModelLimit &limit : ModelLimits)
        if (std::find(limit.Servers.begin(), limit.Servers.end(), KindOf(s.Server)) != limit.Servers.end())
            limit.Apply(facts);
    // The limits may append facts at the end, so the order is restored here. The comparison itself
    // looks facts up one by one and does not depend on it; sorting keeps the list of lost facts in
    // a steady order.
    facts.sort();
    return facts;
}

// Holds what one test instance needs around the databases. GoogleTest makes a new object for each
// schema, so no state in these members carries over from one schema to the next. The host outlives
// the test body and with it the last use of the model that ReverseWith returns.
class WrittenSchema : public ::testing::TestWithParam<TWrittenSchema>
{
protected:
    // The document settings are set outside this object, so they must be in place before the body
    // reverse-engineers or generates anything.
    void SetUp() override { setDocumentSettings(&Env().Settings); }
    // GoogleTest calls this also when an ASSERT has ended the body early, so the settings are
    // taken back whichever way the test ends.
    void TearDown() override { setDocumentSettings(nullptr); }
    ScriptedPrompt prompt;
    TKeepingSchemaHost host;
};

// Brings a result into the form of TBehaviour::Expected. The fields of a row are already joined
// when they arrive, so only the line breaks between rows are added; a result without rows becomes
// an empty string.
QString Rows(const TSqlResult &r) { return r.Rows.join(u'\n'); }

} // namespace

// Takes one schema from its SQL to a database, from there to a model, to a generated script and to
// a second database, then compares the two. Steps that later ones depend on use ASSERT and end the
// test. Comparisons use EXPECT, so one run reports the catalog differences as well as the
// differences in behaviour.
TEST_P(WrittenSchema, ComesBackWithTheSameCatalogAndBehaviour)
{
    const TWrittenSchema &s = GetParam();
    // Both databases are of the same kind, so a difference between them comes from the trip
    // through the model and not from the server.
    TScratchDatabase original(KindOf(s.Server)), copy(KindOf(s.Server));
    ASSERT_TRUE(original.IsReady()) << original.Error().toStdString();
    ASSERT_TRUE(copy.IsReady()) << copy.Error().toStdString();
    const TSqlResult made = original.Run(QString::fromUtf8(s.Sql));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();

    QStringList log;
    // The log is filled on the way and printed only if no model comes back.
    TModel *back = ReverseWith(s.Template, s.Server, original, host, log);
    ASSERT_NE(back, nullptr) << log.join(u'\n').toStdString();
    const QString script = GenerateOrFail(*back);
    // Running the script is a check of its own: if the server refuses it, the failure shows the
    // error together with the whole script.
    const TSqlResult again = copy.Run(script);
    ASSERT_TRUE(again.Ok) << again.Error.toStdString() << "\n" << script.toStdString();

    // Both catalogs are read before any behaviour runs, while each database has seen only its
    // schema statements. Reading them later would mix in the effects of the inserts, updates and
    // deletes below.
    const TCatalogFacts before = ReadWrittenSchemaFacts(original), after = ReadWrittenSchemaFacts(copy);
    ASSERT_TRUE(before.Error.isEmpty()) << before.Error.toStdString();
    ASSERT_TRUE(after.Error.isEmpty()) << after.Error.toStdString();
    // Setting this variable prints the original's facts one to a line, which shows the exact
    // wording that a new row in ModelLimits has to match.
    if (qEnvironmentVariableIsSet("BRINDLE_SHOW_FACTS"))
        qInfo().noquote() << before.Facts.join(u'\n');
    // The limits change only the original's side. The copy's facts are compared just as they were
    // read.
    const QStringList expected = Expected(s, before.Facts);
    // The comparison goes both ways, so a fact that changed appears twice. A column that moved
    // from place 2 to 1, for instance, is lost with "at 2" and added with "at 1".
    QStringList lost, added;
    for (const QString &f : expected)
        if (!after.Facts.contains(f))
            lost << f;
    for (const QString &f : after.Facts)
        if (!expected.contains(f))
            added << f;
    // Does not stop the test: the behaviours below still run and help to tell whether a difference
    // in the catalog has any effect on use.
    EXPECT_TRUE(lost.isEmpty() && added.isEmpty())
        << "lost on the way:\n  " << lost.join(QStringLiteral("\n  ")).toStdString() << "\nadded on the way:\n  "
        << added.join(QStringLiteral("\n  ")).toStdString() << "\nscript:\n" << script.toStdString();

    // No clean-up happens between entries, so both databases go through the same history and stay
    // comparable from one entry to the next.
    for (const TBehaviour &b : s.Behaviour) {
        SCOPED_TRACE(b.What);
        // The original goes first. A failure there means that the entry itself misstates what the
        // schema does; a failure on the copy alone points to something lost on the way through the
        // model.
        for (const TScratchDatabase *db : {&original, &copy}) {
            const char *which = db == &original ? "original" : "copy";
            // Tests the first character, so an empty text sends nothing to the server.
            if (*b.Setup) {
                const TSqlResult setup = db->Run(QString::fromUtf8(b.Setup) + u';');
                // Later entries build on these rows, so a failed setup ends the test instead of
                // causing a string of misleading failures.
                ASSERT_TRUE(setup.Ok) << which << ": " << setup.Error.toStdString();
            }
            if (*b.Probe) {
                // A wrong outcome is recorded but does not stop the entry, so the query still
                // shows what the statement left behind.
                EXPECT_EQ(db->Run(QString::fromUtf8(b.Probe) + u';').Ok, b.ProbeRuns) << which;
            }
            const TSqlResult query = db->Run(QString::fromUtf8(b.Query) + u';');
            ASSERT_TRUE(query.Ok) << which << ": " << query.Error.toStdString();
            // Each side is compared with the written text and not with the other side, so a result
            // that is wrong in the same way on both is caught too.
            EXPECT_EQ(Rows(query), QString::fromUtf8(b.Expected)) << which;
        }
    }
}

// Makes one test per schema and names it after the schema, so that a single one can be chosen with
// a filter such as *mariadb_forum. Without the lambda the tests would be numbered, and the numbers
// would shift whenever a schema is inserted.
INSTANTIATE_TEST_SUITE_P(Schemas, WrittenSchema, ::testing::ValuesIn(WrittenSchemas),
                         [](const auto &info) { return std::string(info.param.Name); });
