PRAGMA foreign_keys = OFF;
BEGIN;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_orders" (
  "id" INTEGER NOT NULL,
  "total" NUMERIC(10,2),
  "qty" INTEGER,
  "customer_id" INTEGER NOT NULL,
  CONSTRAINT "pk_orders" PRIMARY KEY ("id"),
  FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE RESTRICT
);
INSERT INTO "brindle_new_orders" ("id", "total", "qty", "customer_id") SELECT "id", "total", "qty", "customer_id" FROM "orders";
DROP TABLE "orders";
ALTER TABLE "brindle_new_orders" RENAME TO "orders";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
