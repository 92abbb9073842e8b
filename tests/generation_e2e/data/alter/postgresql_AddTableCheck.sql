BEGIN;
DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
ALTER TABLE "orders" ADD CONSTRAINT "ck_orders_qty_total" CHECK ("qty" <= "total");
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

COMMIT;
