ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id");
