PRAGMA foreign_keys = OFF;
BEGIN;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_product" (
  "code" VARCHAR(10) NOT NULL,
  "title" VARCHAR(50) NOT NULL,
  PRIMARY KEY ("code", "title")
);
INSERT INTO "brindle_new_product" ("code", "title") SELECT "code", "title" FROM "product";
DROP TABLE "product";
ALTER TABLE "brindle_new_product" RENAME TO "product";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
