SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
CREATE PROCEDURE `pr_clear_settings`()
DELETE FROM `setting`;

