-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
SET @brindle_fk = (SELECT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'orders' AND REFERENCED_TABLE_NAME = 'customer' GROUP BY CONSTRAINT_NAME HAVING GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION SEPARATOR ',') = 'customer_id' LIMIT 1);
SET @brindle_sql = IF(@brindle_fk IS NULL, 'DO 0', CONCAT('ALTER TABLE `orders` DROP FOREIGN KEY `', REPLACE(@brindle_fk, '`', '``'), '`'));
PREPARE brindle_stmt FROM @brindle_sql;
EXECUTE brindle_stmt;
DEALLOCATE PREPARE brindle_stmt;
ALTER TABLE `orders` DROP INDEX IF EXISTS `customer_id`;
ALTER TABLE `orders` ADD FOREIGN KEY (`customer_id`) REFERENCES `customer` (`id`) ON UPDATE RESTRICT ON DELETE RESTRICT;
