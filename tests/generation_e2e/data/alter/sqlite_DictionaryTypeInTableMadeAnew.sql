PRAGMA foreign_keys = OFF;
BEGIN;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_orders" (
  "id" INTEGER NOT NULL,
  "total" NUMERIC(10,2),
  "qty" INTEGER CONSTRAINT "ck_orders_qty" CHECK ("qty" >= 0),
  "customer_id" INTEGER NOT NULL,
  "discount" NUMERIC(10,2) DEFAULT 0 CHECK ("discount" >= 0),
  CONSTRAINT "pk_orders" PRIMARY KEY ("id"),
  CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE
);
INSERT INTO "brindle_new_orders" ("id", "total", "qty", "customer_id", "discount") SELECT "id", "total", "qty", "customer_id", "discount" FROM "orders";
DROP TABLE "orders";
ALTER TABLE "brindle_new_orders" RENAME TO "orders";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
