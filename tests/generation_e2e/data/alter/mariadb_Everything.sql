SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
ALTER TABLE `orders` DROP FOREIGN KEY IF EXISTS `fk_orders_customer`;
ALTER TABLE `orders` DROP INDEX IF EXISTS `fk_orders_customer`;
ALTER TABLE `customer` DROP INDEX IF EXISTS `ix_customer_name`;
ALTER TABLE `customer` CHANGE COLUMN `name` `name` VARCHAR(80) NOT NULL;
ALTER TABLE `customer` CHANGE COLUMN `note` `note` VARCHAR(20) DEFAULT 'y';
ALTER TABLE `customer` ADD COLUMN `phone` VARCHAR(20);
ALTER TABLE `orders` CHANGE COLUMN `qty` `qty` BIGINT COMMENT 'pieces';
ALTER TABLE `orders` COMMENT = 'What customers ''ordered''';
RENAME TABLE `product` TO `goods`;
CREATE TABLE `item` (
  `id` INT NOT NULL,
  `label` VARCHAR(30),
  PRIMARY KEY (`id`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;
CREATE INDEX `ix_orders_total` ON `orders` (`total`);
ALTER TABLE `orders` ADD CONSTRAINT `ck_orders_qty` CHECK (`qty` >= 0);
ALTER TABLE `orders` ADD CONSTRAINT `fk_orders_customer` FOREIGN KEY (`customer_id`) REFERENCES `customer` (`id`) ON UPDATE RESTRICT ON DELETE RESTRICT;
CREATE PROCEDURE `pr_clear_settings`()
DELETE FROM `setting`;

CREATE VIEW `v_setting` AS SELECT `k`, `v` FROM `setting`;

