BEGIN;
DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "product" DROP CONSTRAINT IF EXISTS "pk_product";
ALTER TABLE "product" ADD CONSTRAINT "pk_product" PRIMARY KEY ("code", "title");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

COMMIT;
