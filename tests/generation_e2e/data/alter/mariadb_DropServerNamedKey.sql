SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
SET @brindle_fk = (SELECT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'office' AND REFERENCED_TABLE_NAME = 'region' GROUP BY CONSTRAINT_NAME HAVING GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION SEPARATOR ',') = 'country,code' LIMIT 1);
SET @brindle_sql = IF(@brindle_fk IS NULL, 'DO 0', CONCAT('ALTER TABLE `office` DROP FOREIGN KEY `', REPLACE(@brindle_fk, '`', '``'), '`'));
PREPARE brindle_stmt FROM @brindle_sql;
EXECUTE brindle_stmt;
DEALLOCATE PREPARE brindle_stmt;
ALTER TABLE `office` DROP INDEX IF EXISTS `country`;
