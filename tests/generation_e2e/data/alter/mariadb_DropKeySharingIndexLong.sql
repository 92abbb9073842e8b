-- The server commits each statement of this script on its own: a run that fails part way leaves the database half migrated. Back the database up before running it.
SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
SET @brindle_fk = (SELECT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'branch' AND REFERENCED_TABLE_NAME = 'area' GROUP BY CONSTRAINT_NAME HAVING GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION SEPARATOR ',') = 'land,code' LIMIT 1);
SET @brindle_sql = IF(@brindle_fk IS NULL, 'DO 0', CONCAT('ALTER TABLE `branch` DROP FOREIGN KEY `', REPLACE(@brindle_fk, '`', '``'), '`'));
PREPARE brindle_stmt FROM @brindle_sql;
EXECUTE brindle_stmt;
DEALLOCATE PREPARE brindle_stmt;
SET @brindle_keep = (SELECT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'branch' AND REFERENCED_TABLE_NAME IS NOT NULL GROUP BY CONSTRAINT_NAME HAVING MAX(IF(ORDINAL_POSITION = 1, COLUMN_NAME, NULL)) = 'land' ORDER BY COUNT(*) DESC LIMIT 1);
SET @brindle_sql = IF((SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'branch' AND INDEX_NAME = 'land') = 0, 'DO 0', IF(@brindle_keep IS NULL, 'ALTER TABLE `branch` DROP INDEX `land`', CONCAT('ALTER TABLE `branch` DROP INDEX `land`, ADD INDEX `land` (', (SELECT GROUP_CONCAT(CONCAT('`', REPLACE(COLUMN_NAME, '`', '``'), '`') ORDER BY ORDINAL_POSITION SEPARATOR ', ') FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'branch' AND CONSTRAINT_NAME = @brindle_keep), ')')));
PREPARE brindle_stmt FROM @brindle_sql;
EXECUTE brindle_stmt;
DEALLOCATE PREPARE brindle_stmt;
