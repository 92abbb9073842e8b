SET SESSION sql_mode = CONCAT_WS(',', @@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES');
DROP VIEW IF EXISTS `v_setting`;
CREATE TABLE `item` (
  `id` INT NOT NULL,
  `label` VARCHAR(30),
  PRIMARY KEY (`id`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;
CREATE VIEW `v_setting` AS SELECT `k` FROM `setting`;

