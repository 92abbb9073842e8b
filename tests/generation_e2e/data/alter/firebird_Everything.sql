DROP VIEW "v_setting";
ALTER TABLE "orders" DROP CONSTRAINT "fk_orders_customer";
DROP INDEX "ix_customer_name";
ALTER TABLE "customer" ALTER COLUMN "name" TYPE VARCHAR(80);
ALTER TABLE "customer" ALTER COLUMN "note" SET DEFAULT 'y';
ALTER TABLE "customer" ADD "phone" VARCHAR(20);
ALTER TABLE "orders" ALTER COLUMN "qty" TYPE BIGINT;
COMMENT ON COLUMN "orders"."qty" IS 'pieces';
COMMENT ON TABLE "orders" IS 'What customers ''ordered''';
CREATE TABLE "goods" (
  "code" VARCHAR(10) NOT NULL,
  "title" VARCHAR(50),
  CONSTRAINT "pk_goods" PRIMARY KEY ("code")
);
INSERT INTO "goods" ("code", "title") SELECT "code", "title" FROM "product";
COMMIT;
DROP TABLE "product";
CREATE TABLE "item" (
  "id" INTEGER NOT NULL,
  "label" VARCHAR(30),
  CONSTRAINT "pk_item" PRIMARY KEY ("id")
);
CREATE INDEX "ix_orders_total" ON "orders" ("total");
ALTER TABLE "orders" ADD CONSTRAINT "ck_orders_qty" CHECK ("qty" >= 0);
ALTER TABLE "orders" ADD CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id");
SET TERM ^ ;
CREATE PROCEDURE "pr_clear_settings" AS
BEGIN
  DELETE FROM "setting";
END^
SET TERM ; ^
CREATE VIEW "v_setting" AS SELECT "k", "v" FROM "setting";
