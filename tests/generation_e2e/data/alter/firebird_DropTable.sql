DROP VIEW "v_setting";
-- Drops table "product" with every row it holds.
DROP TABLE "product";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
