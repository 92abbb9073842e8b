PRAGMA foreign_keys = OFF;
DROP VIEW IF EXISTS "v_setting";
CREATE TABLE "brindle_new_customer" (
  "id" INTEGER NOT NULL,
  "name" VARCHAR(80) NOT NULL,
  "email" VARCHAR(100),
  "note" VARCHAR(20) DEFAULT 'y',
  "phone" VARCHAR(20),
  CONSTRAINT "pk_customer" PRIMARY KEY ("id")
);
INSERT INTO "brindle_new_customer" ("id", "name", "email", "note") SELECT "id", "name", "email", "note" FROM "customer";
DROP TABLE "customer";
ALTER TABLE "brindle_new_customer" RENAME TO "customer";
CREATE TABLE "brindle_new_orders" (
  "id" INTEGER NOT NULL,
  "total" NUMERIC(10,2),
  "qty" BIGINT CONSTRAINT "ck_orders_qty" CHECK ("qty" >= 0),
  "customer_id" INTEGER NOT NULL,
  CONSTRAINT "pk_orders" PRIMARY KEY ("id"),
  CONSTRAINT "fk_orders_customer" FOREIGN KEY ("customer_id") REFERENCES "customer" ("id") ON UPDATE RESTRICT ON DELETE RESTRICT
);
INSERT INTO "brindle_new_orders" ("id", "total", "qty", "customer_id") SELECT "id", "total", "qty", "customer_id" FROM "orders";
DROP TABLE "orders";
ALTER TABLE "brindle_new_orders" RENAME TO "orders";
CREATE TABLE "brindle_new_goods" (
  "code" VARCHAR(10) NOT NULL,
  "title" VARCHAR(50),
  CONSTRAINT "pk_goods" PRIMARY KEY ("code")
);
INSERT INTO "brindle_new_goods" ("code", "title") SELECT "code", "title" FROM "product";
DROP TABLE "product";
ALTER TABLE "brindle_new_goods" RENAME TO "goods";
CREATE TABLE "item" (
  "id" INTEGER NOT NULL,
  "label" VARCHAR(30),
  CONSTRAINT "pk_item" PRIMARY KEY ("id")
);
CREATE INDEX "ix_orders_total" ON "orders" ("total");
CREATE TRIGGER "tr_setting" AFTER INSERT ON "setting"
BEGIN
  UPDATE "setting" SET "v" = trim("v") WHERE "k" = NEW."k";
END;

CREATE VIEW "v_setting" AS SELECT "k", "v" FROM "setting";

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
