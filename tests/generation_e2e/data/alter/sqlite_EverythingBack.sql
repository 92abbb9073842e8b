PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
DROP TRIGGER IF EXISTS "tr_setting";
CREATE TABLE "brindle_new_customer" (
  "id" INTEGER NOT NULL,
  "name" VARCHAR(40) NOT NULL,
  "email" VARCHAR(100),
  "note" VARCHAR(20) DEFAULT 'x',
  CONSTRAINT "pk_customer" PRIMARY KEY ("id")
);
INSERT INTO "brindle_new_customer" ("id", "name", "email", "note") SELECT "id", "name", "email", "note" FROM "customer";
DROP TABLE "customer";
ALTER TABLE "brindle_new_customer" RENAME TO "customer";
CREATE TABLE "brindle_new_orders" (
  "id" INTEGER NOT NULL,
  "total" NUMERIC(10,2),
  "qty" INTEGER,
  "customer_id" INTEGER NOT NULL,
  CONSTRAINT "pk_orders" PRIMARY KEY ("id"),
  CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE
);
INSERT INTO "brindle_new_orders" ("id", "total", "qty", "customer_id") SELECT "id", "total", "qty", "customer_id" FROM "orders";
DROP TABLE "orders";
ALTER TABLE "brindle_new_orders" RENAME TO "orders";
CREATE TABLE "brindle_new_product" (
  "code" VARCHAR(10) NOT NULL,
  "title" VARCHAR(50),
  CONSTRAINT "pk_product" PRIMARY KEY ("code")
);
INSERT INTO "brindle_new_product" ("code", "title") SELECT "code", "title" FROM "goods";
DROP TABLE "goods";
ALTER TABLE "brindle_new_product" RENAME TO "product";
DROP TABLE IF EXISTS "item";
CREATE INDEX "ix_customer_name" ON "customer" ("name");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
