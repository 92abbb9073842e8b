BEGIN;
DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "order line" DROP CONSTRAINT IF EXISTS "pk_order_line";
ALTER TABLE "order line" ALTER COLUMN "sku" SET NOT NULL;
ALTER TABLE "order line" ADD CONSTRAINT "pk_order_line" PRIMARY KEY ("id", "sku");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

COMMIT;
