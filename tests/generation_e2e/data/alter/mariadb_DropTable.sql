-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
-- Drops table `product` with every row it holds.
DROP TABLE IF EXISTS `product`;
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

