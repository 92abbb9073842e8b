-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
ALTER TABLE `product` DROP PRIMARY KEY;
ALTER TABLE `product` CHANGE COLUMN `title` `title` VARCHAR(50) NOT NULL;
ALTER TABLE `product` ADD PRIMARY KEY (`code`, `title`);
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

