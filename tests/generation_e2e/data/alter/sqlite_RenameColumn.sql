PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
ALTER TABLE "customer" RENAME COLUMN "email" TO "mail";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
