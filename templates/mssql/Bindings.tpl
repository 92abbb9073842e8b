IFF(EMPTY(defobject), '', 'EXEC sp_bindefault ' + C6 + SQLSTR(defobject) + C6 + ', ' + C6 + SQLSTR(TABLENAME + '.' + COLNAME) + C6 + CR + 'go' + CR)
+ IFF(EMPTY(ruleobject), '', 'EXEC sp_bindrule ' + C6 + SQLSTR(ruleobject) + C6 + ', ' + C6 + SQLSTR(TABLENAME + '.' + COLNAME) + C6 + CR + 'go' + CR)
