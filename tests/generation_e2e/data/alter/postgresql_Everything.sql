DROP VIEW IF EXISTS "v_setting" CASCADE;
ALTER TABLE "orders" DROP CONSTRAINT IF EXISTS "fk_orders_customer";
DROP INDEX IF EXISTS "ix_customer_name";
ALTER TABLE "customer" ALTER COLUMN "name" TYPE VARCHAR(80) USING "name"::VARCHAR(80);
ALTER TABLE "customer" ALTER COLUMN "note" SET DEFAULT 'y';
ALTER TABLE "customer" ADD COLUMN "phone" VARCHAR(20);
ALTER TABLE "orders" ALTER COLUMN "qty" TYPE BIGINT USING "qty"::BIGINT;
COMMENT ON COLUMN "orders"."qty" IS 'pieces';
COMMENT ON TABLE "orders" IS 'What customers ''ordered''';
ALTER TABLE "product" DROP CONSTRAINT IF EXISTS "pk_product";
ALTER TABLE "product" RENAME TO "goods";
CREATE TABLE "item" (
  "id" INTEGER NOT NULL,
  "label" VARCHAR(30),
  CONSTRAINT "pk_item" PRIMARY KEY ("id")
);
CREATE INDEX "ix_orders_total" ON "orders" ("total");
ALTER TABLE "orders" ADD CONSTRAINT "ck_orders_qty" CHECK ("qty" >= 0);
ALTER TABLE "goods" ADD CONSTRAINT "pk_goods" PRIMARY KEY ("code");
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE RESTRICT;
CREATE OR REPLACE PROCEDURE "pr_clear_settings"() LANGUAGE sql AS $$
DELETE FROM "setting"
$$;

CREATE VIEW "v_setting" AS SELECT "k", "v" FROM "setting";

