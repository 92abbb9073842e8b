DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
CREATE DOMAIN "d_amount" AS NUMERIC(10,2) DEFAULT 0 CONSTRAINT "d_amount_check" CHECK (VALUE >= 0);
COMMENT ON DOMAIN "d_amount" IS '»·stka v korun·ch';
ALTER TABLE "orders" ADD COLUMN "discount" "d_amount";
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

