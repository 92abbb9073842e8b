DROP VIEW "v_setting";
ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
ALTER TABLE "customer" DROP CONSTRAINT "ak_customer_email";
ALTER TABLE "customer" DROP CONSTRAINT "uq_customer_name";
ALTER TABLE "orders" DROP CONSTRAINT "ck_orders_qty_at_least_no_piece";
ALTER TABLE "customer" ADD CONSTRAINT "ak_customer_email" UNIQUE ("email", "note");
ALTER TABLE "orders" ADD CONSTRAINT "ck_orders_qty_at_least_no_piece" CHECK ("qty" > -1);
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id");
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
