-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
ALTER TABLE `orders` DROP FOREIGN KEY IF EXISTS `fk_orders_customer`;
ALTER TABLE `orders` DROP INDEX IF EXISTS `fk_orders_customer`;
ALTER TABLE `customer` DROP INDEX IF EXISTS `ak_customer_email`;
ALTER TABLE `customer` DROP INDEX IF EXISTS `uq_customer_name`;
ALTER TABLE `customer` CHANGE COLUMN `name` `name` VARCHAR(40) NOT NULL;
ALTER TABLE `orders` DROP CONSTRAINT IF EXISTS `ck_orders_qty_at_least_no_pieces`;
ALTER TABLE `orders` CHANGE COLUMN `qty` `qty` INT;
ALTER TABLE `customer` ADD CONSTRAINT `ak_customer_email` UNIQUE (`email`, `note`);
ALTER TABLE `orders` ADD CONSTRAINT `ck_orders_qty_at_least_no_pieces` CHECK (`qty` > -1);
ALTER TABLE `orders` ADD CONSTRAINT `fk_orders_customer` FOREIGN KEY (`customer_id`) REFERENCES `customer` (`id`) ON UPDATE RESTRICT ON DELETE RESTRICT;
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

