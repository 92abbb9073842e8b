PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_office" (
  "id" INTEGER NOT NULL,
  "code" VARCHAR(5) NOT NULL,
  "country" VARCHAR(5) NOT NULL,
  CONSTRAINT "pk_office" PRIMARY KEY ("id"),
  FOREIGN KEY ("country", "code") REFERENCES "region" ("country", "code") ON UPDATE RESTRICT ON DELETE CASCADE
);
INSERT INTO "brindle_new_office" ("id", "code", "country") SELECT "id", "code", "country" FROM "office";
DROP TABLE "office";
ALTER TABLE "brindle_new_office" RENAME TO "office";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
