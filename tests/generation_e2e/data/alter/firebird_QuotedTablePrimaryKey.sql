DROP VIEW "v_setting";
ALTER TABLE "order line" DROP CONSTRAINT "pk_order_line";
ALTER TABLE "order line" ALTER COLUMN "sku" SET NOT NULL;
ALTER TABLE "order line" ADD CONSTRAINT "pk_order_line" PRIMARY KEY ("id", "sku");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
