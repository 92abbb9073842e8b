'CREATE ' + IFF(UNIQUE, 'UNIQUE ', '') + IFF(EMPTY(MACRO(IndexKind)), '', MACRO(IndexKind) + ' ') + 'INDEX ' + SQLNAME(INDEXNAME, '`') + ' ON ' + SQLNAME(TABLENAME, '`') + ' ('
+ IFF(LINDEXEXPR, TRIM(INDEXEXPR), FORINDEXCOL('', '', SQLNAME(COLNAME, '`') + IFF(INDEXCOLDESC OR DESC, ' DESC', ''), ', ', '')) + ')'
+ IFF(EMPTY(TRIM(COPY(TRIM(INDEXSTORAGE), LENGTH(MACRO(IndexKind)) + 1, 100000))), '', ' ' + TRIM(COPY(TRIM(INDEXSTORAGE), LENGTH(MACRO(IndexKind)) + 1, 100000)))
+ IFF(INDEXFILTEREXIST, SHOWMESSAGE('Index ' + INDEXNAME + ' of ' + TABLENAME + ': MariaDB has no filtered indexes; the index covers every row'), '') + ';'
