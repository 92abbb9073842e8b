PRAGMA foreign_keys = OFF;
BEGIN;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_customer" (
  "id" INTEGER NOT NULL,
  "name" VARCHAR(40) NOT NULL CONSTRAINT "uq_customer_name" UNIQUE,
  "email" VARCHAR(100),
  "note" VARCHAR(20) DEFAULT 'x',
  CONSTRAINT "pk_customer" PRIMARY KEY ("id"),
  CONSTRAINT "ak_customer_email" UNIQUE ("email")
);
INSERT INTO "brindle_new_customer" ("id", "name", "email", "note") SELECT "id", "name", "email", "note" FROM "customer";
DROP TABLE "customer";
ALTER TABLE "brindle_new_customer" RENAME TO "customer";
CREATE TABLE "brindle_new_orders" (
  "id" INTEGER NOT NULL,
  "total" NUMERIC(10,2),
  "qty" INTEGER CONSTRAINT "ck_orders_qty_at_least_no_pieces" CHECK ("qty" >= 0),
  "customer_id" INTEGER NOT NULL,
  CONSTRAINT "pk_orders" PRIMARY KEY ("id"),
  CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE
);
INSERT INTO "brindle_new_orders" ("id", "total", "qty", "customer_id") SELECT "id", "total", "qty", "customer_id" FROM "orders";
DROP TABLE "orders";
ALTER TABLE "brindle_new_orders" RENAME TO "orders";
CREATE INDEX "ix_customer_name" ON "customer" ("name");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
