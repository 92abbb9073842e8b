DROP VIEW "v_setting";
ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
UPDATE "customer" SET "nick" = 'anon' WHERE "nick" IS NULL;
COMMIT;
ALTER TABLE "customer" ALTER COLUMN "nick" SET DEFAULT 'anon';
ALTER TABLE "customer" ALTER COLUMN "nick" SET NOT NULL;
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
