DROP VIEW IF EXISTS "v_setting" CASCADE;
DROP ROUTINE IF EXISTS "pr_clear_settings";
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
ALTER TABLE "customer" ALTER COLUMN "name" TYPE VARCHAR(40) USING "name"::VARCHAR(40);
ALTER TABLE "customer" ALTER COLUMN "note" SET DEFAULT 'x';
ALTER TABLE "customer" DROP COLUMN "phone";
DROP INDEX IF EXISTS "ix_orders_total";
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "ck_orders_qty";
ALTER TABLE "orders" ALTER COLUMN "qty" TYPE INTEGER USING "qty"::INTEGER;
COMMENT ON COLUMN "orders"."qty" IS NULL;
COMMENT ON TABLE "orders" IS NULL;
ALTER TABLE "goods" DROP CONSTRAINT IF EXISTS "pk_goods";
ALTER TABLE "goods" RENAME TO "product";
DROP TABLE IF EXISTS "item" CASCADE;
CREATE INDEX "ix_customer_name" ON "customer" ("name");
ALTER TABLE "product" ADD CONSTRAINT "pk_product" PRIMARY KEY ("code");
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

