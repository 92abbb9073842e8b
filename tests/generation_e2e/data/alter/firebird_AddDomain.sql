DROP VIEW "v_setting";
ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
CREATE DOMAIN "d_amount" AS NUMERIC(10,2) DEFAULT 0 CHECK (VALUE >= 0);
COMMENT ON DOMAIN "d_amount" IS '»·stka v korun·ch';
ALTER TABLE "orders" ADD "discount" "d_amount";
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
