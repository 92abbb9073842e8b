PRAGMA foreign_keys = OFF;
BEGIN;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_product" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  "code" VARCHAR(10) NOT NULL,
  "title" VARCHAR(50)
);
INSERT INTO "brindle_new_product" ("code", "title") SELECT "code", "title" FROM "product";
UPDATE sqlite_sequence SET seq = max(seq, coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'product'), 0)) WHERE name = 'brindle_new_product';
INSERT INTO sqlite_sequence (name, seq) SELECT 'brindle_new_product', seq FROM sqlite_sequence WHERE name = 'product' AND NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'brindle_new_product');
DROP TABLE "product";
ALTER TABLE "brindle_new_product" RENAME TO "product";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
