PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
CREATE INDEX "ix_orders_total" ON "orders" ("total");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
