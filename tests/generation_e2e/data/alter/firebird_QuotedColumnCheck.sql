DROP VIEW "v_setting";
ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
ALTER TABLE "orders" DROP CONSTRAINT "ck_orders_pieces";
ALTER TABLE "orders" ADD CONSTRAINT "ck_orders_pieces" CHECK ("počet kusů" > 2);
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
