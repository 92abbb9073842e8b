PRAGMA foreign_keys = OFF;
BEGIN;
CREATE TRIGGER "tr_setting" AFTER INSERT ON "setting"
BEGIN
  UPDATE "setting" SET "v" = trim("v") WHERE "k" = NEW."k";
END;

PRAGMA foreign_key_check;
COMMIT;
PRAGMA foreign_keys = ON;
