PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_customer" (
  "id" INTEGER NOT NULL,
  "name" VARCHAR(40) NOT NULL,
  "note" VARCHAR(20) DEFAULT 'x',
  CONSTRAINT "pk_customer" PRIMARY KEY ("id")
);
INSERT INTO "brindle_new_customer" ("id", "name", "note") SELECT "id", "name", "note" FROM "customer";
DROP TABLE "customer";
ALTER TABLE "brindle_new_customer" RENAME TO "customer";
CREATE INDEX "ix_customer_name" ON "customer" ("name");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
