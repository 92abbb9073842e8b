DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
ALTER TABLE "orders" ALTER COLUMN "total" TYPE "d_amount" USING "total"::"d_amount";
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

