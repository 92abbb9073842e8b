PRAGMA foreign_keys = OFF;
CREATE TRIGGER "tr_setting" AFTER INSERT ON "setting"
BEGIN
  UPDATE "setting" SET "v" = trim("v") WHERE "k" = NEW."k";
END;

PRAGMA foreign_key_check;
PRAGMA foreign_keys = ON;
