SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
RENAME TABLE `product` TO `goods`;
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

