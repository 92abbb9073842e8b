DROP VIEW IF EXISTS "v_setting" CASCADE;
DROP TABLE IF EXISTS "product" CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

