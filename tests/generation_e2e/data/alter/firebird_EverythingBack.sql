DROP VIEW "v_setting";
DROP PROCEDURE "pr_clear_settings";
ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
ALTER TABLE "customer" ADD "brindle_name" VARCHAR(40);
COMMIT;
UPDATE "customer" SET "brindle_name" = CAST("name" AS VARCHAR(40));
COMMIT;
ALTER TABLE "customer" DROP "name";
ALTER TABLE "customer" ALTER COLUMN "brindle_name" TO "name";
ALTER TABLE "customer" ALTER COLUMN "name" SET NOT NULL;
ALTER TABLE "customer" ALTER COLUMN "note" SET DEFAULT 'x';
ALTER TABLE "customer" DROP "phone";
DROP INDEX "ix_orders_total";
ALTER TABLE "orders" DROP CONSTRAINT "ck_orders_qty";
ALTER TABLE "orders" ADD "brindle_qty" INTEGER;
COMMIT;
UPDATE "orders" SET "brindle_qty" = CAST("qty" AS INTEGER);
COMMIT;
ALTER TABLE "orders" DROP "qty";
ALTER TABLE "orders" ALTER COLUMN "brindle_qty" TO "qty";
COMMENT ON COLUMN "orders"."qty" IS NULL;
COMMENT ON TABLE "orders" IS NULL;
CREATE TABLE "product" (
  "code" VARCHAR(10) NOT NULL,
  "title" VARCHAR(50),
  CONSTRAINT "pk_product" PRIMARY KEY ("code")
);
INSERT INTO "product" ("code", "title") SELECT "code", "title" FROM "goods";
COMMIT;
DROP TABLE "goods";
DROP TABLE "item";
CREATE INDEX "ix_customer_name" ON "customer" ("name");
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON DELETE CASCADE;
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
