BEGIN;
DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "product" DROP CONSTRAINT IF EXISTS "product_pkey";
ALTER TABLE "product" ALTER COLUMN "title" SET NOT NULL;
ALTER TABLE "product" ADD CONSTRAINT "product_pkey" PRIMARY KEY ("code", "title");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

COMMIT;
