'CREATE ' + IFF(UNIQUE, 'UNIQUE ', '') + 'INDEX ' + SQLNAME(INDEXNAME, C5) + ' ON ' + SQLNAME(TABLENAME, C5) + ' ('
+ IFF(LINDEXEXPR, INDEXEXPR, FORINDEXCOL('', '', SQLNAME(COLNAME, C5) + IFF(INDEXCOLDESC OR DESC, ' DESC', ''), ', ', ''))
+ ')' + IFF(INDEXFILTEREXIST, ' WHERE ' + INDEXFILTER, '')
+ IFF(EMPTY(INDEXSTORAGE), '', SHOWMESSAGE('Index ' + INDEXNAME + ' of ' + TABLENAME + ': its storage text is left out; SQLite has no place for it')) + ';'
