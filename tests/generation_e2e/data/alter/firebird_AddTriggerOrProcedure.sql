SET TERM ^ ;
CREATE PROCEDURE "pr_clear_settings" AS
BEGIN
  DELETE FROM "setting";
END^
SET TERM ; ^
