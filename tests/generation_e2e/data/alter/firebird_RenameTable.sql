DROP VIEW "v_setting";
CREATE TABLE "goods" (
  "code" VARCHAR(10) NOT NULL,
  "title" VARCHAR(50),
  CONSTRAINT "pk_goods" PRIMARY KEY ("code")
);
INSERT INTO "goods" ("code", "title") SELECT "code", "title" FROM "product";
COMMIT;
DROP TABLE "product";
CREATE VIEW "v_setting" AS SELECT "k" FROM "setting";
