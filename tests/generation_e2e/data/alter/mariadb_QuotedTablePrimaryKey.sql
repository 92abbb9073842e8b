-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
ALTER TABLE `order line` DROP PRIMARY KEY;
ALTER TABLE `order line` CHANGE COLUMN `sku` `sku` VARCHAR(10) NOT NULL;
ALTER TABLE `order line` ADD PRIMARY KEY (`id`, `sku`);
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

