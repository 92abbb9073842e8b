-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
ALTER TABLE `orders` DROP FOREIGN KEY IF EXISTS `fk_orders_customer`;
ALTER TABLE `orders` DROP INDEX IF EXISTS `fk_orders_customer`;
