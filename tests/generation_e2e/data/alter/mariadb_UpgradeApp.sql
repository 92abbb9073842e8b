-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
ALTER TABLE `orders` DROP FOREIGN KEY IF EXISTS `fk_orders_customer`;
ALTER TABLE `orders` DROP INDEX IF EXISTS `fk_orders_customer`;
ALTER TABLE `orders` CHANGE COLUMN `id` `id` INT NOT NULL AUTO_INCREMENT;
ALTER TABLE `product` ADD COLUMN `ean` VARCHAR(13) FIRST;
ALTER TABLE `account` ADD COLUMN `nick` VARCHAR(20) AFTER `id`;
ALTER TABLE `account` CHANGE COLUMN `name` `name` VARCHAR(40) COLLATE utf8mb4_bin;
ALTER TABLE `account` CHANGE COLUMN `hits` `hits` INT UNSIGNED;
CREATE TABLE `session` (
  `id` INT NOT NULL,
  `token` VARCHAR(20),
  `account_id` INT UNSIGNED NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;
CREATE TABLE `tag` (
  `label` VARCHAR(30) NOT NULL,
  PRIMARY KEY (`label`)
) ENGINE = InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;
ALTER TABLE `orders` ADD CONSTRAINT `fk_orders_customer` FOREIGN KEY (`customer_id`) REFERENCES `customer` (`id`) ON UPDATE RESTRICT ON DELETE CASCADE;
ALTER TABLE `session` ADD CONSTRAINT `fk_session_account` FOREIGN KEY (`account_id`) REFERENCES `account` (`id`) ON UPDATE RESTRICT ON DELETE RESTRICT;
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

