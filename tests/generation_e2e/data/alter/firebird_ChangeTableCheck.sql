DROP VIEW "v_setting";
ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
ALTER TABLE "orders" DROP CONSTRAINT "ck_orders_qty_total";
ALTER TABLE "orders" ADD CONSTRAINT "ck_orders_qty_total" CHECK ("qty" * 2 < "total" + 10);
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
