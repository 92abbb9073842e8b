DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
ALTER DOMAIN "d_amount" RENAME TO "d_money";
ALTER DOMAIN "d_money" RENAME CONSTRAINT "d_amount_check" TO "d_money_check";
ALTER DOMAIN "d_money" SET DEFAULT 1;
ALTER DOMAIN "d_money" DROP CONSTRAINT IF EXISTS "d_money_check";
ALTER DOMAIN "d_money" ADD CONSTRAINT "d_money_check" CHECK (VALUE > -100);
COMMENT ON DOMAIN "d_money" IS '»·stka';
ALTER TABLE "orders" ALTER COLUMN "discount" TYPE "d_money" USING "discount"::"d_money";
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

