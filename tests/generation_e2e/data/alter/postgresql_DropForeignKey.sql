ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
