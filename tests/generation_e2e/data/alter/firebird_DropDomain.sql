DROP VIEW "v_setting";
ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
-- Drops column "discount" of "orders" with the values it holds.
ALTER TABLE "orders" DROP "discount";
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON DELETE CASCADE;
DROP DOMAIN "d_amount";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
