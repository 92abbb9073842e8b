DROP VIEW "v_setting";
ALTER TABLE "product" DROP CONSTRAINT "pk_product";
ALTER TABLE "product" ALTER COLUMN "title" SET NOT NULL;
ALTER TABLE "product" ADD CONSTRAINT "pk_product" PRIMARY KEY ("code", "title");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
