PRAGMA foreign_keys = OFF;
BEGIN;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_orders" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  "total" NUMERIC(10,2),
  "qty" INTEGER,
  "customer_id" INTEGER NOT NULL,
  CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE
);
INSERT INTO "brindle_new_orders" ("id", "total", "qty", "customer_id") SELECT "id", "total", "qty", "customer_id" FROM "orders";
UPDATE sqlite_sequence SET seq = max(seq, coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'orders'), 0)) WHERE name = 'brindle_new_orders';
INSERT INTO sqlite_sequence (name, seq) SELECT 'brindle_new_orders', seq FROM sqlite_sequence WHERE name = 'orders' AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'brindle_new_orders');
DROP TABLE "orders";
ALTER TABLE "brindle_new_orders" RENAME TO "orders";
CREATE TABLE "brindle_new_reading" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  "n" INT NOT NULL,
  "flag" BOOL,
  "s" TEXT COLLATE NOCASE,
  "code" TEXT COLLATE NOCASE
);
INSERT INTO "brindle_new_reading" ("id", "n", "flag", "s", "code") SELECT "id", "n", "flag", "s", "code" FROM "reading";
UPDATE sqlite_sequence SET seq = max(seq, coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'reading'), 0)) WHERE name = 'brindle_new_reading';
INSERT INTO sqlite_sequence (name, seq) SELECT 'brindle_new_reading', seq FROM sqlite_sequence WHERE name = 'reading' AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'brindle_new_reading');
DROP TABLE "reading";
ALTER TABLE "brindle_new_reading" RENAME TO "reading";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
