PRAGMA foreign_keys = OFF;
BEGIN;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_order line" (
  "id" INTEGER NOT NULL,
  "sku" VARCHAR(10) NOT NULL,
  CONSTRAINT "pk_order_line" PRIMARY KEY ("id", "sku")
);
INSERT INTO "brindle_new_order line" ("id", "sku") SELECT "id", "sku" FROM "order line";
DROP TABLE "order line";
ALTER TABLE "brindle_new_order line" RENAME TO "order line";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
