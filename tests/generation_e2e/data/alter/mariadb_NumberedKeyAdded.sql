-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
ALTER TABLE `product` DROP PRIMARY KEY;
ALTER TABLE `product` ADD COLUMN `id` INT NOT NULL AUTO_INCREMENT FIRST, ADD INDEX `brindle_numbered` (`id`);
ALTER TABLE `product` CHANGE COLUMN `code` `code` VARCHAR(10) NOT NULL;
ALTER TABLE `product` ADD PRIMARY KEY (`id`), DROP INDEX `brindle_numbered`;
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

