PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "item" (
  "id" INTEGER NOT NULL,
  "label" VARCHAR(30),
  CONSTRAINT "pk_item" PRIMARY KEY ("id")
);
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
