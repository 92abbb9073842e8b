DROP VIEW "v_setting";
DROP TABLE "product";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
