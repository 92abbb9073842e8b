DROP VIEW "v_setting";
CREATE VIEW "v_setting" AS SELECT "k", "v" FROM "setting";
