DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "product" DROP CONSTRAINT IF EXISTS "pk_product";
ALTER TABLE "product" RENAME TO "goods";
ALTER TABLE "goods" ADD CONSTRAINT "pk_goods" PRIMARY KEY ("code");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

