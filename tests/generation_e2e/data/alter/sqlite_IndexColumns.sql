PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
DROP INDEX IF EXISTS "ix_customer_name";
CREATE INDEX "ix_customer_name" ON "customer" ("name", "email");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
