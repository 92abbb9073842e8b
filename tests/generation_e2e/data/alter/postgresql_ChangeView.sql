DROP VIEW IF EXISTS "v_setting" CASCADE;
CREATE VIEW "v_setting" AS SELECT "k", "v" FROM "setting";

