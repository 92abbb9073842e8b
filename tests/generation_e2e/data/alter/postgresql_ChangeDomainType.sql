DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
CREATE DOMAIN "d_amount_new" AS NUMERIC(14,3) DEFAULT 0 CONSTRAINT "d_amount_check" CHECK (VALUE >= 0);
ALTER TABLE "orders" ALTER COLUMN "discount" TYPE "d_amount_new" USING "discount"::NUMERIC(14,3);
DROP DOMAIN "d_amount";
ALTER DOMAIN "d_amount_new" RENAME TO "d_amount";
COMMENT ON DOMAIN "d_amount" IS '»·stka v korun·ch';
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

