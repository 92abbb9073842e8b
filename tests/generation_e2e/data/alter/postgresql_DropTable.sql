BEGIN;
DROP VIEW IF EXISTS "v_setting" CASCADE;
-- Drops table "product" with every row it holds.
DROP TABLE IF EXISTS "product" CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

COMMIT;
