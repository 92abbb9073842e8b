SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
DROP PROCEDURE IF EXISTS `pr_clear_settings`;
ALTER TABLE `orders` DROP FOREIGN KEY IF EXISTS `fk_orders_customer`;
ALTER TABLE `orders` DROP INDEX IF EXISTS `fk_orders_customer`;
ALTER TABLE `customer` CHANGE COLUMN `name` `name` VARCHAR(40) NOT NULL;
ALTER TABLE `customer` CHANGE COLUMN `note` `note` VARCHAR(20) DEFAULT 'x';
ALTER TABLE `customer` DROP COLUMN `phone`;
ALTER TABLE `orders` DROP INDEX IF EXISTS `ix_orders_total`;
ALTER TABLE `orders` DROP CONSTRAINT IF EXISTS `ck_orders_qty`;
ALTER TABLE `orders` CHANGE COLUMN `qty` `qty` INT;
ALTER TABLE `orders` COMMENT = '';
RENAME TABLE `goods` TO `product`;
DROP TABLE IF EXISTS `item`;
CREATE INDEX `ix_customer_name` ON `customer` (`name`);
ALTER TABLE `orders` ADD CONSTRAINT `fk_orders_customer` FOREIGN KEY (`customer_id`) REFERENCES `customer` (`id`) ON UPDATE RESTRICT ON DELETE CASCADE;
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

