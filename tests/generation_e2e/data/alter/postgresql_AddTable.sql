DROP VIEW IF EXISTS "v_setting" CASCADE;
CREATE TABLE "item" (
  "id" INTEGER NOT NULL,
  "label" VARCHAR(30),
  CONSTRAINT "pk_item" PRIMARY KEY ("id")
);
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";

