BEGIN;
DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
ALTER TABLE "customer" DROP CONSTRAINT IF EXISTS "ak_customer_email";
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "ck_orders_qty_at_least_no_pieces";
ALTER TABLE "customer" ADD CONSTRAINT "ak_customer_email" UNIQUE ("email");
ALTER TABLE "customer" ADD CONSTRAINT "uq_customer_name" UNIQUE ("name");
ALTER TABLE "orders" ADD CONSTRAINT "ck_orders_qty_at_least_no_pieces" CHECK ("qty" >= 0);
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

COMMIT;
