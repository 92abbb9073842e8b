PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_goods" (
  "code" VARCHAR(10) NOT NULL,
  "title" VARCHAR(50),
  CONSTRAINT "pk_goods" PRIMARY KEY ("code")
);
INSERT INTO "brindle_new_goods" ("code", "title") SELECT "code", "title" FROM "product";
DROP TABLE "product";
ALTER TABLE "brindle_new_goods" RENAME TO "goods";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
