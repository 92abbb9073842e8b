// Databases written by hand, the way their authors write them, come back
// through the shipped reverse-engineering templates: each is read into a
// model, the model is generated into a fresh database with no error, and
// the two catalogs hold the same facts, save those the model cannot hold
// (ModelLimits, each row saying why).  The same statements then give the
// same results in both databases.  NumberedCases holds the faults mended
// here, one row each, with what the model must hold.

#include "reverse_fixture.h"
#include "written_facts.h"

#include "connections/native.h"
#include "model/struct_index.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"

#include <QRegularExpression>

namespace {

// One fixture of the round trip. The struct copies its lists but holds the texts as bare pointers,
// so whatever they point to must live as long as the tests: string literals and static arrays
// here, a static buffer in CasesFixture.
struct TWrittenSchema
{
    // The name is also the suffix of the test's name and the key that TNumberedCase::Fixture and
    // TModelLimit::Fixture are matched against. It must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char *Name;
    TReverseServer Reader;
    // The schema the template reads (PostgreSQL); empty: its default.
    const char *ReadSchema;
    // The schemas whose names the model leaves out of its texts.
    QStringList Schemas;
    // Run as one script in the first database only. The second database gets nothing but what is
    // generated from the model.
    const char *Sql;
    // Steps run on both databases in order, each a statement (PostgreSQL)
    // or a script (Firebird); their results must agree.
    std::vector<const char *> Behaviour;
};

// The readers stand before WrittenSchemas because that table copies them, and objects of one
// source file are initialised from top to bottom.
const TReverseServer PostgreSQLReader{TExampleServer::PostgreSQL, "ReversePostgreSQL"};
const TReverseServer FirebirdReader{TExampleServer::Firebird, "ReverseFirebird"};

// ---------------------------------------------------------------- schemas

const char ShopSql[] = R"sql(
-- A small web shop.
CREATE EXTENSION pgcrypto;
CREATE EXTENSION citext;

CREATE TYPE order_status AS ENUM ('new', 'paid', 'shipped', 'cancelled');

CREATE DOMAIN email AS citext
  CHECK (VALUE ~ '^[^@[:space:]]+@[^@[:space:]]+$');
CREATE DOMAIN price AS numeric(10,2) DEFAULT 0 CHECK (VALUE >= 0);

-- Invoices and credit notes share one number range.
CREATE SEQUENCE document_no START 1000;

CREATE TABLE customer (
  id         serial PRIMARY KEY,
  email      email NOT NULL UNIQUE,
  full_name  varchar(120) NOT NULL,
  api_token  bytea NOT NULL DEFAULT gen_random_bytes(16),
  created_at timestamptz NOT NULL DEFAULT now()
);
COMMENT ON TABLE customer IS 'People who ordered at least once';

CREATE TABLE product (
  id          bigserial PRIMARY KEY,
  sku         varchar NOT NULL,
  title       varchar(200) NOT NULL,
  list_price  price DEFAULT 9.99,
  weight_kg   numeric,
  tags        text[] NOT NULL DEFAULT '{}',
  details     jsonb,
  updated_at  timestamp
) WITH (fillfactor = 90);
CREATE UNIQUE INDEX product_sku ON product USING btree (lower(sku));
CREATE INDEX product_tags ON product USING gin (tags);
CREATE INDEX product_title_prefix ON product (title text_pattern_ops);

CREATE TABLE orders (
  id          serial PRIMARY KEY,
  customer_id integer NOT NULL REFERENCES customer (id) ON DELETE RESTRICT,
  status      order_status NOT NULL DEFAULT 'new',
  placed_at   timestamp(0) NOT NULL DEFAULT localtimestamp(0),
  note        text
);
CREATE INDEX orders_open ON orders (placed_at) WHERE status IN ('new', 'paid');
CREATE INDEX orders_customer ON orders (customer_id, placed_at DESC) WITH (fillfactor = 70);

CREATE TABLE order_item (
  order_id   integer NOT NULL REFERENCES orders (id) ON DELETE CASCADE,
  line       smallint NOT NULL,
  product_id bigint NOT NULL REFERENCES product (id),
  qty        integer NOT NULL CHECK (qty > 0),
  unit_price price NOT NULL,
  PRIMARY KEY (order_id, line)
);

CREATE TABLE invoice (
  no       integer PRIMARY KEY DEFAULT nextval('document_no'),
  order_id integer NOT NULL REFERENCES orders (id),
  issued   date NOT NULL DEFAULT current_date
);
CREATE TABLE credit_note (
  no         integer PRIMARY KEY DEFAULT nextval('document_no'),
  invoice_no integer NOT NULL REFERENCES invoice (no),
  reason     text
);

CREATE FUNCTION order_total(p_order integer) RETURNS numeric
  LANGUAGE sql STABLE
  AS $$ SELECT coalesce(sum(qty * unit_price), 0) FROM order_item WHERE order_id = p_order $$;

CREATE FUNCTION orders_of(p_customer integer) RETURNS SETOF orders
  LANGUAGE sql STABLE
  AS $$ SELECT * FROM orders WHERE customer_id = p_customer ORDER BY placed_at $$;

CREATE FUNCTION touch_product() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.updated_at := localtimestamp;
  RETURN NEW;
END
$$;
CREATE TRIGGER product_touch BEFORE UPDATE ON product
  FOR EACH ROW EXECUTE FUNCTION touch_product();

CREATE AGGREGATE concat_all(text) (sfunc = textcat, stype = text, initcond = '');

CREATE VIEW order_totals AS
  SELECT o.id, o.customer_id, o.status, order_total(o.id) AS total
  FROM orders o;
CREATE VIEW big_orders AS
  SELECT t.id, c.email, t.total FROM order_totals t JOIN customer c ON c.id = t.customer_id
  WHERE t.total >= 100;
CREATE VIEW product_tag_list AS
  SELECT p.id, concat_all(t || ' ' ORDER BY t) AS tag_list FROM product p, unnest(p.tags) t GROUP BY p.id;
)sql";

// After SET search_path, names without a schema land in booking, and so does the extension
// btree_gist. That matters later: RoundTrip drops public with CASCADE, and an extension living
// there would take the exclusion constraint with it, since room_id WITH = in a gist index needs
// its operator class.
const char BookingSql[] = R"sql(
-- Room booking, kept in a schema of its own; a few shared domains live in
-- "common".
CREATE SCHEMA common;
CREATE DOMAIN common.phone AS varchar(20) CHECK (VALUE ~ '^\+?[0-9 ]+$');
CREATE DOMAIN common.percent AS numeric(5,2) NOT NULL DEFAULT 0 CHECK (VALUE BETWEEN 0 AND 100);

CREATE SCHEMA booking;
SET search_path = booking, public;
CREATE EXTENSION btree_gist;

CREATE TYPE booking.state AS ENUM ('tentative', 'confirmed', 'cancelled');
CREATE TYPE booking.opening AS RANGE (subtype = time);
CREATE TYPE booking.contact AS (email text, phone common.phone);

CREATE TABLE booking.room (
  id          serial PRIMARY KEY,
  name        text NOT NULL UNIQUE,
  capacity    smallint NOT NULL CHECK (capacity > 0),
  hourly_rate numeric(8,2),
  open_hours  booking.opening NOT NULL DEFAULT '[08:00,18:00)'
);

CREATE TABLE booking.guest (
  id        integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  full_name text NOT NULL,
  phone     common.phone,
  discount  common.percent DEFAULT 10,
  reach     booking.contact
);

CREATE TABLE booking.reservation (
  id         bigserial PRIMARY KEY,
  room_id    integer NOT NULL REFERENCES booking.room ON UPDATE CASCADE,
  guest_id   integer NOT NULL REFERENCES booking.guest,
  during     tstzrange NOT NULL,
  state      booking.state NOT NULL DEFAULT 'tentative',
  created_at timestamptz NOT NULL DEFAULT now(),
  CONSTRAINT no_double_booking EXCLUDE USING gist (room_id WITH =, during WITH &&) WHERE (state <> 'cancelled'),
  CONSTRAINT sensible_length CHECK (upper(during) - lower(during) <= interval '14 days')
);

CREATE TABLE booking.reservation_log (
  id             bigserial PRIMARY KEY,
  reservation_id bigint NOT NULL REFERENCES booking.reservation ON DELETE CASCADE,
  changed_at     timestamp(0) NOT NULL DEFAULT localtimestamp,
  old_state      booking.state,
  new_state      booking.state NOT NULL
);
CREATE INDEX reservation_log_recent ON booking.reservation_log USING brin (changed_at) WITH (pages_per_range = 32);

CREATE FUNCTION booking.log_state() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' OR NEW.state IS DISTINCT FROM OLD.state THEN
    INSERT INTO booking.reservation_log (reservation_id, old_state, new_state)
    VALUES (NEW.id, CASE WHEN TG_OP = 'UPDATE' THEN OLD.state END, NEW.state);
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER reservation_state AFTER INSERT OR UPDATE OF state ON booking.reservation
  FOR EACH ROW EXECUTE FUNCTION booking.log_state();

CREATE FUNCTION booking.free_rooms(wanted tstzrange) RETURNS SETOF booking.room
  LANGUAGE sql STABLE AS $$
  SELECT r.* FROM booking.room r
  WHERE NOT EXISTS (SELECT 1 FROM booking.reservation x
                    WHERE x.room_id = r.id AND x.state <> 'cancelled' AND x.during && wanted)
  ORDER BY r.id
$$;

CREATE PROCEDURE booking.cancel(p_id bigint) LANGUAGE plpgsql AS $$
BEGIN
  UPDATE booking.reservation SET state = 'cancelled' WHERE id = p_id;
END
$$;

CREATE VIEW booking.active_reservation AS
  SELECT x.id, x.room_id, x.guest_id, x.during FROM booking.reservation x WHERE x.state <> 'cancelled';
CREATE VIEW booking.room_load AS
  SELECT r.name, count(a.id) AS reservations
  FROM booking.room r LEFT JOIN booking.active_reservation a ON a.room_id = r.id
  GROUP BY r.name;
)sql";

// Places and tracks draw their ids from feature_id, so the ids the steps return depend on how many
// values were taken before. Adding, removing or moving a step that inserts changes the later ids,
// though equally in both databases.
const char PlacesSql[] = R"sql(
-- Points of interest and GPS tracks, with the built-in geometric types.
CREATE EXTENSION hstore;

CREATE TYPE place_kind AS ENUM ('shop', 'cafe', 'museum', 'viewpoint', 'other');
CREATE DOMAIN latitude AS double precision CHECK (VALUE BETWEEN -90 AND 90);
CREATE DOMAIN longitude AS double precision CHECK (VALUE BETWEEN -180 AND 180);

-- Places and tracks are numbered together, so that a map layer can mix them.
CREATE SEQUENCE feature_id;

CREATE TABLE region (
  code     char(2) PRIMARY KEY,
  name     text NOT NULL,
  outline  polygon,
  bounds   box NOT NULL
);

CREATE TABLE place (
  id        bigint PRIMARY KEY DEFAULT nextval('feature_id'),
  region    char(2) REFERENCES region (code) MATCH FULL ON DELETE SET NULL,
  kind      place_kind NOT NULL DEFAULT 'other',
  name      text NOT NULL,
  lat       latitude NOT NULL,
  lon       longitude NOT NULL,
  location  point GENERATED ALWAYS AS (point(lon, lat)) STORED,
  tags      hstore,
  opening   text[][],
  search    tsvector GENERATED ALWAYS AS (to_tsvector('simple', name)) STORED,
  seen_at   timestamptz(3)
);
CREATE INDEX place_location ON place USING gist (location);
CREATE INDEX place_search ON place USING gin (search);
CREATE INDEX place_tags ON place USING gin (tags) WITH (fastupdate = off);
CREATE INDEX place_kind_name ON place (kind, lower(name) COLLATE "C");
CREATE INDEX place_cafes ON place (name) WHERE kind = 'cafe';

CREATE TABLE track (
  id         bigint PRIMARY KEY DEFAULT nextval('feature_id'),
  title      varchar(80),
  started_at timestamp NOT NULL,
  path       path NOT NULL,
  elevations real[],
  area       circle
);
CREATE INDEX track_started ON track USING brin (started_at);
CREATE INDEX track_area ON track USING spgist (box(area));

-- Places no longer open, kept with all their columns.
CREATE TABLE closed_place (
  closed_on date NOT NULL
) INHERITS (place);

CREATE FUNCTION km_between(a point, b point) RETURNS double precision
  LANGUAGE sql IMMUTABLE STRICT
  AS 'SELECT (a <-> b) * 111.2';

CREATE FUNCTION places_near(p point, radius_km double precision)
  RETURNS TABLE (id bigint, name text, km double precision)
  LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN QUERY
    SELECT pl.id, pl.name, (pl.location <-> p) * 111.2
    FROM place pl
    WHERE (pl.location <-> p) * 111.2 <= radius_km
    ORDER BY 3;
END
$$;

CREATE AGGREGATE bbox_of(box) (sfunc = bound_box, stype = box);

CREATE VIEW region_extent AS
  SELECT p.region, bbox_of(box(p.location, p.location)) AS extent, count(*) AS places
  FROM place p GROUP BY p.region;
CREATE VIEW busy_region AS
  SELECT r.name, e.extent FROM region_extent e JOIN region r ON r.code = e.region WHERE e.places > 10;
)sql";

// Firebird stores unquoted names in upper case, so the numbered cases of this fixture look for
// ITEM or CK_ITEM_PACK. SET TERM makes ^ end a statement while triggers and the procedure are
// made; otherwise the first semicolon inside a body would cut it off. The table qty_limit comes
// before item because the check ck_item_pack selects from it.
const char StockSql[] = R"sql(
/* Stock keeping for a small warehouse. */
CREATE DOMAIN d_id AS INTEGER;
CREATE DOMAIN d_qty AS INTEGER DEFAULT 1 CHECK (VALUE >= 0);
CREATE DOMAIN d_money AS NUMERIC(15,2) DEFAULT 0;
CREATE DOMAIN d_name AS VARCHAR(80) CHARACTER SET UTF8;
CREATE DOMAIN d_flag AS SMALLINT DEFAULT 0 CHECK (VALUE IN (0, 1));

CREATE SEQUENCE gen_item_id START WITH 100;
CREATE SEQUENCE seq_movement;
CREATE EXCEPTION e_not_enough 'Not enough on stock';

CREATE TABLE qty_limit (
  id  d_id NOT NULL PRIMARY KEY,
  lo  INTEGER NOT NULL,
  hi  INTEGER NOT NULL,
  CHECK (lo <= hi)
);

CREATE TABLE warehouse (
  id    d_id NOT NULL,
  name  d_name NOT NULL,
  city  VARCHAR(40),
  CONSTRAINT pk_warehouse PRIMARY KEY (id),
  CONSTRAINT uq_warehouse_name UNIQUE (name)
);

CREATE TABLE item (
  id           d_id NOT NULL PRIMARY KEY,
  code         CHAR(8) NOT NULL,
  name         d_name NOT NULL,
  unit_price   d_money DEFAULT 0.5,
  pack_qty     d_qty DEFAULT 12,
  discontinued d_flag,
  note         BLOB SUB_TYPE TEXT,
  added_at     TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT ck_item_pack CHECK (pack_qty <= (SELECT MAX(hi) FROM qty_limit))
);
CREATE UNIQUE INDEX ix_item_code ON item (code);
CREATE DESCENDING INDEX ix_item_added ON item (added_at);
CREATE INDEX ix_item_upper_name ON item COMPUTED BY (UPPER(name));

CREATE TABLE stock (
  warehouse_id d_id NOT NULL REFERENCES warehouse (id) ON DELETE CASCADE,
  item_id      d_id NOT NULL REFERENCES item (id),
  on_hand      d_qty DEFAULT 0 NOT NULL,
  PRIMARY KEY (warehouse_id, item_id)
);

CREATE TABLE movement (
  id           BIGINT NOT NULL PRIMARY KEY,
  warehouse_id d_id NOT NULL,
  item_id      d_id NOT NULL,
  qty          INTEGER NOT NULL,
  moved_at     TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  FOREIGN KEY (warehouse_id, item_id) REFERENCES stock (warehouse_id, item_id)
);

SET TERM ^ ;
CREATE TRIGGER item_bi FOR item ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = GEN_ID(gen_item_id, 1);
END^

CREATE TRIGGER movement_bi FOR movement ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.id IS NULL) THEN NEW.id = NEXT VALUE FOR seq_movement;
END^

CREATE TRIGGER movement_ai FOR movement ACTIVE AFTER INSERT POSITION 10 AS
BEGIN
  UPDATE stock SET on_hand = on_hand + NEW.qty
    WHERE warehouse_id = NEW.warehouse_id AND item_id = NEW.item_id;
  IF (EXISTS (SELECT 1 FROM stock WHERE warehouse_id = NEW.warehouse_id
              AND item_id = NEW.item_id AND on_hand < 0)) THEN
    EXCEPTION e_not_enough;
END^

CREATE PROCEDURE stock_of (p_item INTEGER)
RETURNS (warehouse VARCHAR(80), on_hand INTEGER) AS
BEGIN
  FOR SELECT w.name, s.on_hand FROM stock s JOIN warehouse w ON w.id = s.warehouse_id
      WHERE s.item_id = :p_item ORDER BY w.name
      INTO :warehouse, :on_hand DO
    SUSPEND;
END^
SET TERM ; ^

CREATE VIEW item_totals (item_id, code, total) AS
  SELECT i.id, i.code, COALESCE(SUM(s.on_hand), 0)
  FROM item i LEFT JOIN stock s ON s.item_id = i.id
  GROUP BY i.id, i.code;
)sql";

// Steps build on the rows left by earlier ones, and a refusal is a result to compare like any
// other. In "shop", order 1 totals 3 * 40 + 1 * 5 = 125, which passes the limit of 100 in
// big_orders, and the line with qty 0 is refused. The invoice takes number 1000 from document_no,
// which the credit note then refers to. In "stock", the movements would bring on_hand to 0 + 7 -
// 50 = -43, below the zero that d_qty allows. Random values are compared by length, as their bytes
// differ between databases.
const TWrittenSchema WrittenSchemas[] = {
    {"shop", PostgreSQLReader, "", {}, ShopSql,
     {
         "INSERT INTO customer (email, full_name) VALUES ('Ann@Example.com', 'Ann') RETURNING id",
         "INSERT INTO customer (email, full_name) VALUES ('ann@example.com', 'Ann again')",
         "INSERT INTO customer (email, full_name) VALUES ('not an address', 'Nobody')",
         "SELECT length(api_token) FROM customer",
         "INSERT INTO product (sku, title, tags) VALUES ('AB-1', 'Kettle', '{kitchen,steel}') RETURNING id, list_price",
         "INSERT INTO product (sku, title, list_price) VALUES ('ab-1', 'Another kettle', 5)",
         "INSERT INTO product (sku, title, list_price) VALUES ('CD-2', 'Cup', -1)",
         "UPDATE product SET title = 'Electric kettle' WHERE id = 1 RETURNING updated_at IS NOT NULL",
         "SELECT id FROM product WHERE title LIKE 'Elec%'",
         "INSERT INTO orders (customer_id) VALUES (1) RETURNING id, status",
         "INSERT INTO order_item (order_id, line, product_id, qty, unit_price) VALUES (1, 1, 1, 3, 40), (1, 2, 1, 1, 5)",
         "INSERT INTO order_item (order_id, line, product_id, qty, unit_price) VALUES (1, 3, 1, 0, 5)",
         "SELECT order_total(1)",
         "SELECT id, email, total FROM big_orders",
         "SELECT count(*) FROM orders_of(1)",
         "INSERT INTO invoice (order_id) VALUES (1) RETURNING no",
         "INSERT INTO credit_note (invoice_no, reason) VALUES (1000, 'broken lid') RETURNING no",
         "SELECT tag_list FROM product_tag_list",
         "SELECT 'paid'::order_status < 'shipped'::order_status",
         "DELETE FROM customer WHERE id = 1",
         "DELETE FROM orders WHERE id = 1",
     }},
    {"booking", PostgreSQLReader, "booking", {QStringLiteral("booking"), QStringLiteral("common")}, BookingSql,
     {
         "INSERT INTO room (name, capacity, hourly_rate) VALUES ('Blue', 4, 20), ('Red', 10, 35.5) RETURNING id",
         "INSERT INTO room (name, capacity) VALUES ('Broom cupboard', 0)",
         "INSERT INTO guest (full_name, phone) VALUES ('Eva', '+420 123 456') RETURNING id, discount",
         "INSERT INTO guest (full_name, phone) VALUES ('Bad number', 'call me')",
         "UPDATE guest SET discount = NULL WHERE id = 1",
         "INSERT INTO reservation (room_id, guest_id, during) VALUES (1, 1, '[2025-01-10 10:00+00, 2025-01-10 12:00+00)')"
         " RETURNING id, state",
         "INSERT INTO reservation (room_id, guest_id, during) VALUES (1, 1, '[2025-01-10 11:00+00, 2025-01-10 13:00+00)')",
         "INSERT INTO reservation (room_id, guest_id, during) VALUES (2, 1, '[2025-02-01 10:00+00, 2025-02-20 10:00+00)')",
         "UPDATE reservation SET state = 'confirmed' WHERE id = 1",
         "SELECT reservation_id, old_state, new_state FROM reservation_log ORDER BY id",
         "SELECT name FROM free_rooms('[2025-01-10 11:00+00, 2025-01-10 11:30+00)')",
         "CALL cancel(1)",
         "SELECT name, reservations FROM room_load ORDER BY name",
         "SELECT open_hours, '[09:00,10:00)'::opening @> '09:30'::time FROM room WHERE id = 1",
     }},
    {"places", PostgreSQLReader, "", {}, PlacesSql,
     {
         "INSERT INTO region (code, name, bounds) VALUES ('CZ', 'Czechia', box(point(12, 48.5), point(19, 51)))",
         "INSERT INTO place (region, kind, name, lat, lon, tags) VALUES ('CZ', 'cafe', 'Café Louvre', 50.08, 14.42, 'wifi=>yes')"
         " RETURNING id",
         "INSERT INTO track (title, started_at, path) VALUES ('Morning run', '2024-06-01 06:30', '[(14.4,50.0),(14.5,50.1)]')"
         " RETURNING id",
         "INSERT INTO place (kind, name, lat, lon) VALUES ('shop', 'Nowhere', 95, 0)",
         "SELECT name, location FROM place WHERE search @@ to_tsquery('simple', 'louvre')",
         "SELECT id, name FROM places_near(point(14.42, 50.08), 1)",
         "SELECT region, extent, places FROM region_extent",
         "SELECT round(km_between(point(0, 0), point(3, 4))::numeric, 1)",
         "INSERT INTO closed_place (kind, name, lat, lon, closed_on) VALUES ('museum', 'Old mill', 49.1, 16.6, '2020-01-01')"
         " RETURNING id",
         "SELECT tags -> 'wifi' FROM place WHERE name LIKE 'Caf%'",
         "DELETE FROM region WHERE code = 'CZ'",
         "SELECT region IS NULL FROM ONLY place",
     }},
    {"stock", FirebirdReader, "", {}, StockSql,
     {
         "INSERT INTO qty_limit (id, lo, hi) VALUES (1, 1, 100);\n"
         "INSERT INTO warehouse (id, name, city) VALUES (1, 'Main', 'Brno');\n"
         "INSERT INTO item (code, name) VALUES ('K-100', 'Kettle');\n"
         "SELECT id, unit_price, pack_qty, discontinued FROM item;\n"
         "INSERT INTO stock (warehouse_id, item_id) VALUES (1, 101);\n"
         "INSERT INTO movement (warehouse_id, item_id, qty) VALUES (1, 101, 7);\n"
         "SELECT warehouse, on_hand FROM stock_of(101);\n"
         "SELECT item_id, code, total FROM item_totals;",
         "INSERT INTO item (code, name, pack_qty) VALUES ('C-1', 'Cup', 500);",
         "INSERT INTO movement (warehouse_id, item_id, qty) VALUES (1, 101, -50);",
     }},
};

// GoogleTest finds this overload through the namespace of the type, so it must stay beside
// TWrittenSchema. Without it a parameter is printed as raw bytes, pointers included.
void PrintTo(const TWrittenSchema &w, std::ostream *os) { *os << w.Name; }

// ------------------------------------------------------- numbered cases

const TAttribute *ColumnOf(const TModel &m, const char *table, const char *column)
{
    // The model keeps the columns of its tables in one list, tied to a table by ENTITYID, so the
    // table has to be found first. Names are compared without regard to case. The result is null
    // when either is missing.
    const TEntity *e = nullptr;
    // The loop has no break, so of several tables whose names differ only in case the last one is
    // taken.
    for (const TEntity *x : m.Entities)
        if (x->TABLENAME.compare(QString::fromUtf8(table), Qt::CaseInsensitive) == 0)
            e = x;
    if (e)
        for (const TAttribute *a : m.Attributes)
            if (a->ENTITYID == e->ID() && a->COLNAME.compare(QString::fromUtf8(column), Qt::CaseInsensitive) == 0)
                return a;
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with the
    // null returned below.
    ADD_FAILURE() << "no column " << table << "." << column;
    return nullptr;
}

// "Type(length,decimal)" by the definition's name, "user text" after it
// when the column keeps one, or "domain D".
QString TypeOf(const TModel &m, const char *table, const char *column)
{
    // Builds one comparable text from several fields of the column. For example numeric(12,2)
    // gives "Numeric(12,2)", text[] gives "Text as text[]", and a column of the domain percent
    // gives "domain percent".
    const TAttribute *a = ColumnOf(m, table, column);
    // The failure is already recorded by ColumnOf. The empty text equals none of the expected
    // types, so the comparison fails as well instead of crashing.
    if (!a)
        return QString();
    // The domain is asked for first: when the column has one, its data type and user text are left
    // out of the answer. A question mark stands for an id that the model cannot resolve.
    if (a->DICTTYPEID > 0) {
        const TDictType *d = m.FindDictType(a->DICTTYPEID);
        return QStringLiteral("domain ") + (d ? d->Name() : QStringLiteral("?"));
    }
    // Length and decimal are passed on together, and it is the data type that decides how they are
    // shown.
    const TDataType *t = m.FindDataType(a->DATATYPEID);
    QString text = t ? t->FormatLogicalType(a->LENGTH, a->DECIMAL) : QStringLiteral("?");
    // The user text is what the generated column needs when the definition has no type of its own
    // for it. Leaving it out here would make text[] and tsvector look alike, both as "Text".
    if (!a->USERDATATYPE.isEmpty())
        text += QStringLiteral(" as ") + a->USERDATATYPE;
    return text;
}

// Unlike ColumnOf and IndexOf, a missing object is no failure here, because some cases expect
// null: counter_id_seq and gen_random_bytes must not be in the model. The comparison respects
// case, so names from Firebird have to be given in upper case.
const TTextObject *TextObjectOf(const TModel &m, const char *name)
{
    for (const TTextObject *t : m.TextObjects)
        if (t->Name() == QString::fromUtf8(name))
            return t;
    return nullptr;
}

// Triggers and procedures share the list m.Triggers, so the name alone is not enough and the kind
// must match too. Null is returned without recording a failure, and the caller decides what
// absence means.
const TTrigger *CodeOf(const TModel &m, quint8 kind, const char *name)
{
    for (const TTrigger *t : m.Triggers)
        if (t->TYPE == kind && t->Name() == QString::fromUtf8(name))
            return t;
    return nullptr;
}

// Index names are compared exactly, case included. A missing index records a failure and gives
// null, so callers assert on the result before they read its fields.
const TIndex *IndexOf(const TModel &m, const char *name)
{
    for (const TIndex *x : m.Indexes)
        if (x->Name() == QString::fromUtf8(name))
            return x;
    ADD_FAILURE() << "no index " << name;
    return nullptr;
}

// A fault mended here, as a row: the fixture it is part of, its own small
// schema (added to the fixture "cases"; the other fixtures hold theirs),
// what the model read from it must hold and its behaviour steps.
struct TNumberedCase
{
    // Used as the trace around Check, so that a failed expectation inside the lambda tells which
    // row it came from.
    const char *Item;
    // Must spell the Name of a fixture exactly. The test picks its rows by this text, and a row
    // that matches no fixture is never checked.
    const char *Fixture;
    // Null when the named fixture already holds the objects. The texts of the other rows are
    // joined into one database, so tables, types, functions and indexes must not reuse a name from
    // another row in the same schema.
    const char *Sql;
    // What the model read from it holds; the log is the run's.
    void (*Check)(const TModel &m, const QStringList &log);
    // Taken over only from rows that have Sql. A row that belongs to another fixture leaves it
    // empty and relies on the steps of that fixture.
    std::vector<const char *> Behaviour;
};

// Each Check is a lambda without captures, as the member is a plain function pointer. It gets the
// model of the whole fixture, so it finds its objects by name and must not count on the model
// holding only what its own row made. The order of the rows is the order in which their statements
// and steps run.
const TNumberedCase NumberedCases[] = {
    {"40.1 a type written without a length or precision stays without one", "cases",
     "CREATE TABLE stamp (id integer PRIMARY KEY, at timestamp, atz timestamptz, tm time, tmz timetz,\n"
     "  exact timestamp(0), amount numeric, fixed numeric(12,2), flags varbit);\n"
     "CREATE TABLE note (id integer PRIMARY KEY, body varchar, title varchar(40));",
     [](const TModel &m, const QStringList &) {
         // A missing precision has to stay distinct from a precision of zero, which the column
         // "exact" below has. The step's value 10:11:12.345678 must keep its fraction in "at".
         EXPECT_EQ(TypeOf(m, "stamp", "at"), QStringLiteral("Timestamp without precision"));
         EXPECT_EQ(TypeOf(m, "stamp", "atz"), QStringLiteral("Timestamp with time zone without precision"));
         EXPECT_EQ(TypeOf(m, "stamp", "tm"), QStringLiteral("Time without precision"));
         EXPECT_EQ(TypeOf(m, "stamp", "tmz"), QStringLiteral("Time with time zone without precision"));
         // Zero written by the author is a real precision: the step's value 10:11:12.6 is rounded
         // to 10:11:13 in this column.
         EXPECT_EQ(TypeOf(m, "stamp", "exact"), QStringLiteral("Timestamp(0)"));
         EXPECT_EQ(TypeOf(m, "stamp", "amount"), QStringLiteral("Numeric without precision"));
         // Next to "amount", which has no precision, this shows that given numbers are still
         // carried over, both the length and the decimals.
         EXPECT_EQ(TypeOf(m, "stamp", "fixed"), QStringLiteral("Numeric(12,2)"));
         EXPECT_EQ(TypeOf(m, "stamp", "flags"), QStringLiteral("Bit varying without length"));
         // If a length were made up for this column, the step that inserts 5000 characters could
         // fail in the second database while it passes in the first.
         EXPECT_EQ(TypeOf(m, "note", "body"), QStringLiteral("Varchar without length"));
         EXPECT_EQ(TypeOf(m, "note", "title"), QStringLiteral("Varchar(40)"));
     },
     {"INSERT INTO stamp (id, at, atz, tm, tmz, exact) VALUES (1, '2024-05-01 10:11:12.345678',"
      " '2024-05-01 10:11:12.345678+02', '10:11:12.345678', '10:11:12.345678+02', '2024-05-01 10:11:12.6')",
      "SELECT at, atz, tm, tmz, exact FROM stamp",
      "INSERT INTO note (id, body) VALUES (1, repeat('x', 5000))"}},
    {"40.2 only a sequence the column owns makes it serial; a shared one stays and comes first", "cases",
     "CREATE SEQUENCE shared_seq;\n"
     "CREATE TABLE invoice (no integer PRIMARY KEY DEFAULT nextval('shared_seq'), total numeric(10,2));\n"
     "CREATE TABLE credit_note (no integer PRIMARY KEY DEFAULT nextval('shared_seq'), total numeric(10,2));\n"
     "CREATE TABLE counter (id serial PRIMARY KEY, label text);\n"
     "CREATE TABLE ticket (id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, label text);",
     [](const TModel &m, const QStringList &) {
         // The default calls nextval, but the column does not own the sequence, so it must stay a
         // plain integer. The steps show why: invoice, credit note and invoice draw 1, 2 and 3
         // from the shared sequence, while two serial columns would give 1, 1 and 2.
         EXPECT_EQ(TypeOf(m, "invoice", "no"), QStringLiteral("Integer"));
         // The default is compared in the form PostgreSQL prints it, with the regclass cast added
         // and no schema before the name.
         EXPECT_EQ(ColumnOf(m, "invoice", "no")->DEFAULT, QStringLiteral("nextval('shared_seq'::regclass)"));
         EXPECT_EQ(TypeOf(m, "credit_note", "no"), QStringLiteral("Integer"));
         EXPECT_EQ(TypeOf(m, "counter", "id"), QStringLiteral("Serial"));
         // An identity column is expected as serial, too. The facts that differ for this reason
         // are taken out by the row on identity columns in ModelLimits.
         EXPECT_EQ(TypeOf(m, "ticket", "id"), QStringLiteral("Serial"));
         const TTextObject *shared = TextObjectOf(m, "shared_seq");
         // The assertion leaves the lambda, not the test, which is enough to keep the next line
         // from reading through null.
         ASSERT_NE(shared, nullptr);
         EXPECT_EQ(shared->TYPE, 1);
         // This is the name PostgreSQL gives to the sequence behind counter.id. The serial column
         // brings that sequence with it, so a text object for it would make a second one.
         EXPECT_EQ(TextObjectOf(m, "counter_id_seq"), nullptr);
     },
     {"INSERT INTO invoice (total) VALUES (10) RETURNING no", "INSERT INTO credit_note (total) VALUES (-10) RETURNING no",
      "INSERT INTO invoice (total) VALUES (20) RETURNING no", "INSERT INTO counter (label) VALUES ('a') RETURNING id",
      "INSERT INTO ticket (label) VALUES ('a') RETURNING id"}},
    {"40.3 functions that read tables, or return their rows, are made", "cases",
     "CREATE TABLE item (id integer PRIMARY KEY, name text);\n"
     "CREATE FUNCTION item_count() RETURNS bigint LANGUAGE sql AS 'SELECT count(*) FROM item';\n"
     "CREATE FUNCTION items_named(p text) RETURNS SETOF item LANGUAGE sql AS $$SELECT * FROM item WHERE name = p$$;",
     [](const TModel &m, const QStringList &) {
         // The function reads the table item only inside its body and returns a plain bigint, so
         // it is kept as a text object. Its neighbour items_named returns rows of item and is
         // looked up among the model's triggers and procedures instead.
         const TTextObject *count = TextObjectOf(m, "item_count");
         ASSERT_NE(count, nullptr);
         EXPECT_EQ(count->TYPE, 2);
         // Its result is a row of a table: it can only be made after them.
         EXPECT_NE(CodeOf(m, TTrigger::tTypeProc, "items_named"), nullptr);
     },
     {"INSERT INTO item (id, name) VALUES (1, 'x'), (2, 'y')", "SELECT item_count()", "SELECT id FROM items_named('y')"}},
    {"40.4 enum, composite and range types are made before the tables that use them", "cases",
     "CREATE TYPE mood AS ENUM ('sad', 'ok');\n"
     "CREATE TYPE address AS (street text, city text);\n"
     "CREATE TYPE floatrange AS RANGE (subtype = float8, subtype_diff = float8mi);\n"
     "CREATE TABLE person (id integer PRIMARY KEY, m mood DEFAULT 'ok', home address, span floatrange);",
     [](const TModel &m, const QStringList &) {
         // The type name must survive, since "Text" alone would change what the column does. The
         // step compares m > 'sad' with m = 'ok': by the order of the enum 'ok' is greater, while
         // as plain text it would be smaller.
         EXPECT_EQ(TypeOf(m, "person", "m"), QStringLiteral("Text as mood"));
         EXPECT_EQ(TypeOf(m, "person", "home"), QStringLiteral("Text as address"));
         EXPECT_EQ(TypeOf(m, "person", "span"), QStringLiteral("Text as floatrange"));
         // The types must also be in the model as objects of their own; a column that names a type
         // the script never makes could not be created.
         for (const char *name : {"mood", "address", "floatrange"}) {
             const TTextObject *t = TextObjectOf(m, name);
             ASSERT_NE(t, nullptr) << name;
             EXPECT_EQ(t->TYPE, 6) << name;
         }
     },
     {"INSERT INTO person (id, home) VALUES (1, ROW('Main street 1', 'Brno'))",
      "SELECT m, m > 'sad', (home).city FROM person", "SELECT '[1.5,2.5)'::floatrange @> 2.0::float8"}},
    {"40.5 types the definition lacks keep their text; an index keeps its method and storage", "cases",
     "CREATE EXTENSION hstore;\n"
     "CREATE TABLE doc (id integer PRIMARY KEY, tags text[], body tsvector, attrs hstore, codes char(3)[], span interval(0));\n"
     "CREATE INDEX doc_tags ON doc USING gin (tags);\n"
     "CREATE INDEX doc_id_hash ON doc USING hash (id);\n"
     "CREATE INDEX doc_body ON doc USING gin (body) WITH (fastupdate = off);\n"
     "CREATE INDEX doc_id_dense ON doc (id) WITH (fillfactor = 70);",
     [](const TModel &m, const QStringList &) {
         // Text is the type used where the definition has none that fits, and the user text holds
         // what the server calls it. The checks below cover an array, a built-in type and a type
         // from an extension.
         EXPECT_EQ(TypeOf(m, "doc", "tags"), QStringLiteral("Text as text[]"));
         EXPECT_EQ(TypeOf(m, "doc", "body"), QStringLiteral("Text as tsvector"));
         EXPECT_EQ(TypeOf(m, "doc", "attrs"), QStringLiteral("Text as hstore"));
         // The column was written as char(3)[], but the expected text is the server's own long
         // name for it. The length inside the array type has to be kept.
         EXPECT_EQ(TypeOf(m, "doc", "codes"), QStringLiteral("Text as character(3)[]"));
         // The zero is part of the type: with interval(0) the step's 1.6 seconds are stored as 2
         // seconds.
         EXPECT_EQ(TypeOf(m, "doc", "span"), QStringLiteral("Text as interval(0)"));
         const TIndex *hash = IndexOf(m, "doc_id_hash");
         ASSERT_NE(hash, nullptr);
         // STORAGE is a list of lines. Joining it with a space makes the check independent of
         // where the lines are broken.
         EXPECT_EQ(hash->STORAGE.join(u' '), QStringLiteral("USING hash"));
         const TIndex *body = IndexOf(m, "doc_body");
         ASSERT_NE(body, nullptr);
         // The method and the storage parameter are kept together, in this order. The parameter
         // was written with spaces around the equals sign and is expected without them, as
         // PostgreSQL stores such options as name=value.
         EXPECT_EQ(body->STORAGE.join(u' '), QStringLiteral("USING gin WITH (fastupdate=off)"));
     },
     {"INSERT INTO doc (id, tags, attrs, span) VALUES (1, '{a,b}', 'k=>v', '1.6 seconds')",
      "SELECT id, attrs -> 'k', span FROM doc WHERE tags @> '{a}'"}},
    {"40.6 a schema other than public: texts are written without its name", "cases",
     "CREATE TABLE visit (id integer PRIMARY KEY, at timestamp);\n"
     "CREATE FUNCTION app.one() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n"
     "CREATE VIEW app.ones AS SELECT app.one() AS n;\n"
     "CREATE FUNCTION app.visit_stamp() RETURNS trigger LANGUAGE plpgsql AS\n"
     "  $$ BEGIN IF app.one() = 1 THEN NEW.at := localtimestamp; END IF; RETURN NEW; END $$;\n"
     "CREATE TRIGGER visit_stamp BEFORE INSERT ON app.visit FOR EACH ROW EXECUTE FUNCTION app.visit_stamp();",
     [](const TModel &m, const QStringList &) {
         // This goes through the text objects of the whole fixture, not just the functions and
         // views of this row. A text that still said "app." would point to a schema that the
         // generated script does not make.
         for (const TTextObject *t : m.TextObjects)
             EXPECT_FALSE(t->SOURCE.join(u'\n').contains(QStringLiteral("app."))) << t->SOURCE.join(u'\n').toStdString();
         // Code in this list needs its own look: the trigger function visit_stamp calls app.one()
         // in its body, not just in its heading.
         for (const TTrigger *t : m.Triggers)
             EXPECT_FALSE(t->SOURCE.join(u'\n').contains(QStringLiteral("app."))) << t->SOURCE.join(u'\n').toStdString();
     },
     {"SELECT n FROM ones", "INSERT INTO visit (id) VALUES (1)", "SELECT at IS NOT NULL FROM visit"}},
    {"40.7 a domain of another schema is read; one whose name is taken gives its base type", "cases",
     "CREATE DOMAIN common.percent AS numeric(5,2) CHECK (VALUE BETWEEN 0 AND 100);\n"
     "CREATE DOMAIN common.code AS varchar(10);\n"
     "CREATE DOMAIN app.code AS char(3);\n"
     "CREATE TABLE discount (id integer PRIMARY KEY, rate common.percent, own_code code, other_code common.code);",
     [](const TModel &m, const QStringList &log) {
         // The name percent exists in common alone, so nothing stands in its way and the column
         // keeps its domain.
         EXPECT_EQ(TypeOf(m, "discount", "rate"), QStringLiteral("domain percent"));
         EXPECT_EQ(TypeOf(m, "discount", "own_code"), QStringLiteral("domain code"));
         // The name code is held by app.code, a char(3), so common.code gives way to its base
         // type. Ten letters such as 'abcdefghij' must still fit into this column, while own_code
         // refuses 'abcd'.
         EXPECT_EQ(TypeOf(m, "discount", "other_code"), QStringLiteral("Varchar(10)"));
         // Giving up a domain must not pass in silence: the log has to name it with its schema, as
         // the bare name would be ambiguous here.
         EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("common.code"))) << log.join(u'\n').toStdString();
     },
     {"INSERT INTO discount (id, rate, own_code, other_code) VALUES (1, 12.5, 'abc', 'abcdefghij')",
      "INSERT INTO discount (id, rate) VALUES (2, 101)", "INSERT INTO discount (id, own_code) VALUES (3, 'abcd')"}},
    {"40.8 a column of a domain keeps a default of its own", "cases",
     "CREATE DOMAIN qty AS integer DEFAULT 1;\n"
     "CREATE TABLE stock (id integer PRIMARY KEY, n qty DEFAULT 5, m qty);",
     [](const TModel &m, const QStringList &) {
         // The domain qty has the default 1 and the column n has 5, so the row inserted by the
         // step reads 5 for n and 1 for m. If the column's own default were lost, both would read
         // 1.
         const TAttribute *n = ColumnOf(m, "stock", "n");
         ASSERT_NE(n, nullptr);
         // The flag is checked along with the text, because it is what tells a default of the
         // column from one that comes with the domain.
         EXPECT_TRUE(n->OVERRIDEDEFAULT);
         EXPECT_EQ(n->DEFAULT, QStringLiteral("5"));
         EXPECT_FALSE(ColumnOf(m, "stock", "m")->OVERRIDEDEFAULT);
     },
     {"INSERT INTO stock (id) VALUES (1)", "SELECT n, m FROM stock"}},
    {"40.8 a column of a domain keeps a default of its own (Firebird)", "stock", nullptr,
     [](const TModel &m, const QStringList &) {
         // Here pack_qty is of the domain d_qty, whose default is 1, and has a default of 12 of
         // its own. The names are in upper case, as Firebird stores them.
         const TAttribute *pack = ColumnOf(m, "ITEM", "PACK_QTY");
         ASSERT_NE(pack, nullptr);
         EXPECT_TRUE(pack->OVERRIDEDEFAULT);
         EXPECT_EQ(pack->DEFAULT, QStringLiteral("12"));
         // The counterpart: neither this column nor its domain d_id has a default, so nothing may
         // be marked as overridden.
         EXPECT_FALSE(ColumnOf(m, "STOCK", "WAREHOUSE_ID")->OVERRIDEDEFAULT);
     },
     {}},
    {"40.9 extensions come first, aggregates with the functions", "cases",
     "CREATE EXTENSION pgcrypto;\n"
     "CREATE AGGREGATE concat_all(text) (sfunc = textcat, stype = text, initcond = '');\n"
     "CREATE TABLE word (id integer PRIMARY KEY, w text, salt bytea DEFAULT gen_random_bytes(8));\n"
     "CREATE VIEW all_words AS SELECT concat_all(w ORDER BY w) AS words FROM word;",
     [](const TModel &m, const QStringList &) {
         const TTextObject *extension = TextObjectOf(m, "pgcrypto");
         ASSERT_NE(extension, nullptr);
         EXPECT_EQ(extension->TYPE, 5);
         // The whole statement is compared, so the quotes around the name and the IF NOT EXISTS
         // are part of what is expected.
         EXPECT_EQ(extension->SOURCE.join(u' '), QStringLiteral("CREATE EXTENSION IF NOT EXISTS \"pgcrypto\";"));
         // An aggregate is expected with the same TYPE as the function item_count above. The step
         // shows that it works: the words 'b' and 'a' are joined in sorted order to "ab".
         const TTextObject *aggregate = TextObjectOf(m, "concat_all");
         ASSERT_NE(aggregate, nullptr);
         EXPECT_EQ(aggregate->TYPE, 2);
         // The extension's own functions are its, not the model's.
         EXPECT_EQ(TextObjectOf(m, "gen_random_bytes"), nullptr);
     },
     {"INSERT INTO word (id, w) VALUES (1, 'b'), (2, 'a')", "SELECT words FROM all_words",
      "SELECT length(salt) FROM word WHERE id = 1"}},
    {"40.10 a table check that reads another table is made after every table", "stock", nullptr,
     [](const TModel &m, const QStringList &) {
         // The constraint is looked up by its own name among the text objects, not on the table
         // item. Its condition reads qty_limit, so that table must exist when the constraint is
         // made.
         const TTextObject *check = TextObjectOf(m, "CK_ITEM_PACK");
         ASSERT_NE(check, nullptr);
         EXPECT_EQ(check->TYPE, 3);
         // The condition keeps the spelling its author used, so the table name is searched for
         // without regard to case.
         EXPECT_TRUE(check->SOURCE.join(u' ').contains(QStringLiteral("qty_limit"), Qt::CaseInsensitive));
     },
     {}},
    {"48.6 an index mixing expressions and columns is read item by item", "cases",
     "CREATE TABLE grp (id integer PRIMARY KEY, domain text, name text, instance integer);\n"
     "CREATE UNIQUE INDEX grp_key ON grp (lower(domain), lower(name), instance);",
     [](const TModel &m, const QStringList &) {
         // The key has three parts, and each counts. Rows 1 and 2 both give (example.org, alice,
         // 1), so the second is refused; row 3 differs in instance alone and is let in. The last
         // step therefore returns 1 and 3.
         const TIndex *x = IndexOf(m, "grp_key");
         ASSERT_NE(x, nullptr);
         EXPECT_TRUE(x->UNIQUE);
         // The first item stands in parentheses of its own and the others follow as the server
         // prints them. A plain column among expressions keeps its place in the order.
         EXPECT_EQ(x->EXPRESSION, QStringLiteral("(lower(domain)), lower(name), instance"));
     },
     {"INSERT INTO grp (id, domain, name, instance) VALUES (1, 'Example.org', 'Alice', 1)",
      "INSERT INTO grp (id, domain, name, instance) VALUES (2, 'example.ORG', 'ALICE', 1)",
      "INSERT INTO grp (id, domain, name, instance) VALUES (3, 'example.org', 'alice', 2)", "SELECT id FROM grp ORDER BY id"}},
    {"48.7 an index column keeps its operator class", "cases",
     "CREATE TABLE member (id integer PRIMARY KEY, name text);\n"
     "CREATE INDEX member_name ON member (name text_pattern_ops);",
     [](const TModel &m, const QStringList &) {
         const TIndex *x = IndexOf(m, "member_name");
         ASSERT_NE(x, nullptr);
         // The index is on a plain column, yet it is held as an expression, with the operator
         // class after the parentheses. The step can only show that LIKE 'ab%' finds rows 1 and 2;
         // that the class is kept is checked here.
         EXPECT_EQ(x->EXPRESSION, QStringLiteral("(name) text_pattern_ops"));
     },
     {"INSERT INTO member (id, name) VALUES (1, 'abc'), (2, 'abd'), (3, 'b')",
      "SELECT id FROM member WHERE name LIKE 'ab%' ORDER BY id"}},
};

// The small schemas of the numbered cases as one database, read from the
// schema "app", with a second schema for the domains of 40.7.
TWrittenSchema CasesFixture()
{
    // The joined text is static because the fixture returned below carries a bare pointer into it.
    // A local QByteArray would be gone by the time a test runs the script.
    static const std::pair<QByteArray, std::vector<const char *>> parts = [] {
        // Both schemas are made first, since the rows refer to them. The search path sends
        // unqualified names, extensions among them, into app, which later takes the place of
        // public.
        QByteArray sql = "CREATE SCHEMA common;\nCREATE SCHEMA app;\nSET search_path = app, public;\n";
        std::vector<const char *> behaviour;
        // Rows without Sql belong to a fixture that already has their objects, so both their
        // statements and their steps are left out.
        for (const TNumberedCase &c : NumberedCases)
            if (c.Sql) {
                sql += c.Sql;
                // The line break keeps the last statement of one row apart from the first of the
                // next.
                sql += '\n';
                // The steps are added in the order of the statements and run in one database, so a
                // step sees the rows left by those of earlier cases.
                behaviour.insert(behaviour.end(), c.Behaviour.begin(), c.Behaviour.end());
            }
        return std::make_pair(sql, behaviour);
    }();
    // Both schemas are listed because results can name objects of either, and BehaviourOf removes
    // those names.
    return {"cases", PostgreSQLReader, "app", {QStringLiteral("app"), QStringLiteral("common")}, parts.first.constData(),
            parts.second};
}

// Fixtures written out in full come first, then the one put together from the numbered cases.
// Copying a fixture copies its pointers, not the SQL behind them.
std::vector<TWrittenSchema> AllFixtures()
{
    std::vector<TWrittenSchema> all(std::begin(WrittenSchemas), std::end(WrittenSchemas));
    all.push_back(CasesFixture());
    return all;
}

// ------------------------------------------------------------ model limits

// What the model cannot hold, as rewritings of the catalog facts.  A row
// applies to the facts of the original database, or of both, of every
// fixture of its server or of one; a fact a row rewrites to nothing is left
// out.  Rows without a pattern change no fact: what they name is not among
// the facts compared, and the behaviour steps are written around it.
struct TModelLimit
{
    const char *Why;
    // A row is used only for fixtures read from this server, since the wording of the facts
    // differs from one server to another.
    TExampleServer Server;
    const char *Fixture;  // nullptr: every fixture of the server
    // True where the second database already has the restated form, so that rewriting the original
    // is enough. False where both sides must be changed, for instance to leave out a fact that
    // each side states differently or that just one of them has.
    bool OriginalOnly;
    // Applied to one fact at a time. A pattern between ^ and $ has to match the whole fact, and
    // one without them changes every place it fits in, as the row for MATCH FULL does.
    const char *Pattern;
    // Empty text removes what was matched; \1 keeps the first captured group, so that a row can
    // replace the type and leave the column's name in place.
    const char *Replacement;
};

// Rows are applied from top to bottom, each to the result of the one before, so their order
// matters. The schema names are removed first: a type spelled "common.code" becomes "code", and
// the later row for discount.other_code then finds "code" and turns it into "character
// varying(10)". A pattern placed below that row must therefore not expect a schema name in a fact
// of the original.
const TModelLimit ModelLimits[] = {
    {"Key columns first: the model build puts primary-key columns at the front of their table (column order is no fact "
     "compared here, and the behaviour steps name their columns)",
     TExampleServer::PostgreSQL, nullptr, false, nullptr, nullptr},
    {"Key columns first (Firebird)", TExampleServer::Firebird, nullptr, false, nullptr, nullptr},
    {"No schemas: the model makes every object in the schema the script runs in, so the names of the read schema and of "
     "the schemas of the domains it uses are gone from types and texts",
     TExampleServer::PostgreSQL, nullptr, true, "\\b(app|booking|common)\\.", ""},
    {"No schemas: a domain of another schema comes into the one schema with the columns that use it",
     TExampleServer::PostgreSQL, "booking", false, "^domain (phone|percent)(: | not null$).*", ""},
    {"No schemas: a domain of another schema comes into the one schema with the columns that use it",
     TExampleServer::PostgreSQL, "cases", false, "^domain percent(: | not null$).*", ""},
    {"No schemas: a domain of another schema whose name the read schema's own domain holds gives its columns its base "
     "type",
     TExampleServer::PostgreSQL, "cases", true, "^(column discount\\.other_code) code ", "\\1 character varying(10) "},
    {"Types before domains: the types of the model are made before its domains, so an attribute of a composite type "
     "that is of a domain gets the domain's base type",
     TExampleServer::PostgreSQL, "booking", true, "^(composite contact: email text, phone) phone$", "\\1 character varying(20)"},
    {"No identity columns: an identity column (ticket.id, guest.id) comes back serial, numbered by a sequence it owns",
     TExampleServer::PostgreSQL, nullptr, false,
     "^(identity (ticket|guest)\\.id: [ad]|default (ticket|guest)\\.id: nextval\\('(ticket|guest)_id_seq'::regclass\\))$", ""},
    {"No MATCH FULL: the model's relation has no match type", TExampleServer::PostgreSQL, "places", false, " MATCH FULL", ""},
    {"No inheritance: a table that inherits has all its columns of its own", TExampleServer::PostgreSQL, "places", true,
     "^inherits .*", ""},
};

// Rewrites facts so that the known limits of the model do not count as differences. Facts of the
// original pass through each row that fits the server and fixture, those of the second database
// only through rows that are not OriginalOnly.
QStringList Limited(const QStringList &facts, TExampleServer server, const QString &fixture, bool original)
{
    QStringList out;
    // The fact is taken by value, as the rows change it in place and the caller's list must stay
    // as it was.
    for (QString fact : facts) {
        // A row without a pattern has to be passed over: a null pattern would become an empty
        // expression, which matches at every position. A row without a fixture fits each fixture
        // of its server.
        for (const TModelLimit &l : ModelLimits)
            if (l.Pattern && l.Server == server && (!l.Fixture || fixture == QLatin1String(l.Fixture)) &&
                (original || !l.OriginalOnly))
                fact.replace(QRegularExpression(QString::fromUtf8(l.Pattern)), QString::fromUtf8(l.Replacement));
        // A fact rewritten to nothing, or to mere spaces, is left out entirely; an empty entry
        // would itself count as a difference if the other side had none.
        if (!fact.trimmed().isEmpty())
            out << fact;
    }
    return out;
}

// ------------------------------------------------------------- behaviour

// The results of the steps, one text a step: its rows, or its error.
QStringList BehaviourOf(const TScratchDatabase &db, const std::vector<const char *> &steps, const QStringList &schemas)
{
    // There is exactly one text for each step, in order, because the caller compares the lists by
    // index. Steps change the database they run on. A step that returns no rows gives an empty
    // text, and the schema names are removed from rows and errors alike.
    QStringList results;
    if (db.Kind() == TServerKind::PostgreSQL) {
        // The session is opened here, after the script that set the database's search path,
        // because such a setting reaches new sessions only. One session serves all the steps, so
        // each finds what the earlier ones did.
        const std::shared_ptr<INativeSession> session =
            OpenPostgreSQL({QStringLiteral("%1:%2").arg(EnvValue("BRINDLE_PG_HOST"), db.Name()), EnvValue("BRINDLE_PG_PORT"),
                            EnvValue("BRINDLE_PG_USER"), EnvValue("BRINDLE_PG_PASSWORD")});
        for (const char *step : steps) {
            // The list is made anew for each step, so rows of one step cannot show up in the
            // result of the next.
            QStringList rows;
            // The try block surrounds a single step: a refused statement becomes its result and
            // the following steps still run.
            try {
                const TQueryRows result = session->Run(QString::fromUtf8(step));
                for (const std::vector<TVariant> &row : result.Rows) {
                    QStringList fields;
                    // Null is written out as a word, since an empty field would make it equal to
                    // an empty string. A row (1, null) becomes "1|<null>".
                    for (const TVariant &v : row)
                        fields << (v.IsNull() ? QStringLiteral("<null>") : v.AsString());
                    rows << fields.join(u'|');
                }
            } catch (const EBrindleError &e) {
                // The rows are replaced, not added to, and just the first line of the message is
                // kept. Further lines can carry details that need not be the same in both
                // databases.
                rows = QStringList{QStringLiteral("error: ") + e.message().section(u'\n', 0, 0)};
            }
            results << rows.join(QStringLiteral("; "));
        }
    } else {
        for (const char *step : steps) {
            // A step here is a whole script with several statements. Its rows are joined into one
            // result, and if it fails the error takes the place of the rows.
            const TSqlResult r = db.Run(QString::fromUtf8(step));
            // The message of a failed statement, without where it was
            // raised and the numbers the server gives its own names.
            QStringList message;
            // Blank lines, lines that contain the word "line" and lines starting with "-At " are
            // dropped. What remains is joined into one text, so the way the message is broken into
            // lines does not count.
            for (const QString &line : r.ErrorOutput.split(u'\n'))
                if (!line.trimmed().isEmpty() && !line.contains(QStringLiteral("line")) && !line.startsWith(QStringLiteral("-At ")))
                    message << line.trimmed();
            // Constraints without a name are numbered by the server in the order they are made,
            // and that order differs between the two scripts. The number is therefore replaced by
            // a letter: "INTEG_12" becomes "INTEG_n" and "exception 3" becomes "exception n".
            results << (r.Ok ? r.Rows.join(QStringLiteral("; "))
                             : QStringLiteral("error: ") +
                                   message.join(u' ').replace(QRegularExpression(QStringLiteral("\\b(INTEG_|exception )\\d+")),
                                                              QStringLiteral("\\1n")));
        }
    }
    // Messages name a domain or a table with the schema it lived in.
    for (QString &r : results)
        for (const QString &s : schemas)
            r.remove(QRegularExpression(QStringLiteral("\\b%1\\.").arg(s)));
    return results;
}

// ------------------------------------------------------------- the round trip

class WrittenSchemaRoundTrip : public ::testing::TestWithParam<TWrittenSchema>
{
protected:
    // The settings are handed over before each test, as models are read and generated during it.
    void SetUp() override { setDocumentSettings(&Env().Settings); }
    // Takes the pointer back, so that a later test of another fixture does not go on with settings
    // it never asked for.
    void TearDown() override { setDocumentSettings(nullptr); }
    ScriptedPrompt prompt;
    TKeepingSchemaHost host;

    // Set by RoundTrip from what Reverse returns and not deleted here. It stays null when the
    // round trip stopped before or during the reading, which the test uses to tell whether there
    // is a model to check.
    TModel *Model = nullptr;
    // Filled while the schema is read, then shown when reading fails and passed to each Check,
    // since case 40.7 expects a message in it.
    QStringList Log;

    // The schema made in a first database, read, generated into a second
    // one, the behaviour steps run on both, their catalogs compared.
    void RoundTrip(const TWrittenSchema &w, const TScratchDatabase &first, const TScratchDatabase &second)
    {
        SCOPED_TRACE(w.Name);
        // An ASSERT leaves RoundTrip alone and not the test that called it, so the caller has to
        // look at Model before it goes on.
        ASSERT_TRUE(first.IsReady()) << first.Error().toStdString();
        ASSERT_TRUE(second.IsReady()) << second.Error().toStdString();
        // ReadSchema must not be null: an empty text means the template's default schema, and its
        // first character is read to tell the two apart.
        const bool readsSchema = *w.ReadSchema != 0;
        QString sql = QString::fromUtf8(w.Sql);
        // The SET search_path inside a fixture ends with the session that runs it. Setting it on
        // the database makes later sessions resolve unqualified names in the read schema, which
        // the behaviour steps depend on.
        if (readsSchema)
            sql += QStringLiteral("\nALTER DATABASE %1 SET search_path = %2, public;").arg(first.Name(), QString::fromUtf8(w.ReadSchema));
        const TSqlResult made = first.Run(sql);
        ASSERT_TRUE(made.Ok) << made.Error.toStdString();

        // Left empty for fixtures that read the default schema, so that the template keeps its own
        // value for SchemaName.
        QHash<QString, QString> variables;
        if (readsSchema)
            variables.insert(QStringLiteral("SchemaName"), QString::fromUtf8(w.ReadSchema));
        // The reading comes before the behaviour steps and before the schema is renamed, so the
        // model is made from the database just as its author's script left it.
        Model = Reverse(w.Reader, first, host, Log, variables);
        ASSERT_NE(Model, nullptr) << Log.join(u'\n').toStdString();
        // Kept in a variable so that a failure can show the very script that the second database
        // refused.
        const QString script = GenerateOrFail(*Model);
        const TSqlResult again = second.Run(script);
        ASSERT_TRUE(again.Ok) << again.Error.toStdString() << "\n" << script.toStdString();

        // The steps must run before the schema is renamed below. Bodies such as booking.log_state
        // name their schema in plain text, which a rename does not follow, so they would fail
        // afterwards. Both databases hold no rows at this point, so the same steps can give the
        // same ids.
        const QStringList before = BehaviourOf(first, w.Behaviour, w.Schemas);
        const QStringList after = BehaviourOf(second, w.Behaviour, w.Schemas);
        // The original is the expected side and the regenerated database the actual one; the step
        // itself is shown when they differ.
        for (size_t i = 0; i < w.Behaviour.size(); ++i)
            EXPECT_EQ(after.value(int(i)), before.value(int(i))) << w.Behaviour[i];

        // The read schema takes the place of public, where the catalog
        // readers look.
        if (readsSchema) {
            // The old public has to go first, as the rename needs its name to be free. CASCADE
            // takes everything in it, which is harmless to the fixture's objects because they and
            // the extensions were made in the read schema or the schema of its domains.
            const TSqlResult moved = first.Run(QStringLiteral("DROP SCHEMA public CASCADE;\nALTER SCHEMA %1 RENAME TO public;")
                                                   .arg(QString::fromUtf8(w.ReadSchema)));
            ASSERT_TRUE(moved.Ok) << moved.Error.toStdString();
        }
        const QString fixture = QString::fromUtf8(w.Name);
        // The three readers have the same signature, so one loop compares the basic catalog, its
        // details and the further facts of written schemas. A reader that reports an error ends
        // the comparison.
        for (auto read : {&ReadCatalog, &ReadCatalogDetails, &ReadWrittenFacts}) {
            const TCatalogFacts a = read(first), b = read(second);
            ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
            ASSERT_TRUE(b.Error.isEmpty()) << b.Error.toStdString();
            if (qEnvironmentVariableIsSet("BRINDLE_SHOW_FACTS"))
                qInfo().noquote() << a.Facts.join(u'\n');
            // The last argument tells the sides apart: the original also goes through the rows
            // marked OriginalOnly, the regenerated database does not. Swapping the two would leave
            // schema names standing in the original's facts.
            const QString difference = FactDifference(Limited(a.Facts, w.Reader.Server, fixture, true),
                                                      Limited(b.Facts, w.Reader.Server, fixture, false));
            EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
        }
    }
};

} // namespace

TEST_P(WrittenSchemaRoundTrip, ComesBackFactForFactAndBehavesTheSame)
{
    const TWrittenSchema &w = GetParam();
    // Both databases are of the server the fixture is written for, as the steps and facts of one
    // server mean nothing on another.
    const TServerKind kind = KindOf(w.Reader.Server);
    // The databases belong to the test and outlive RoundTrip, which only borrows them.
    TScratchDatabase first(kind), second(kind);
    RoundTrip(w, first, second);
    // Stops here if there is no model, since the checks below use it by reference. If the round
    // trip failed later, in a step or a fact, the model is still checked and both kinds of failure
    // are reported.
    ASSERT_NE(Model, nullptr);
    // The string_view makes this a comparison of the texts; two bare pointers would be compared by
    // address. Fixtures that no case refers to simply run no checks.
    for (const TNumberedCase &c : NumberedCases)
        if (w.Name == std::string_view(c.Fixture)) {
            // The trace lasts for one turn of the loop, so a failure is reported under the case it
            // belongs to.
            SCOPED_TRACE(c.Item);
            c.Check(*Model, Log);
        }
}

// The fixture's name replaces the default number in the test's name, so a single fixture can be
// picked with a filter and keeps its name when others are added.
INSTANTIATE_TEST_SUITE_P(Schemas, WrittenSchemaRoundTrip, ::testing::ValuesIn(AllFixtures()),
                         [](const auto &info) { return std::string(info.param.Name); });
