{LROLEGENER}
@FORROLE('', '', IFF(LROLE AND NOT ((LOWER(ROLENAME) = 'public') OR (LOWER(COPY(ROLENAME, 1, 3)) = 'db_')), 'EXEC sp_addrole ' + C6 + SQLSTR(ROLENAME) + C6 + CR + 'go' + CR, ''), '', '')
{LUSERTOROLEGENER}
@FORROLE('', '', FORUSER('', '', USERROLEUSER('EXEC sp_addrolemember ' + C6 + SQLSTR(ROLENAME) + C6 + ', ' + C6 + SQLSTR(USERNAME) + C6 + CR + 'go' + CR), '', ''), '', '')
{LROLEPERMISSGENER}
@FORROLE('', '', FORTABLE('', '', PERMISSTABLEROLE(MACRO(GrantTable)), '', '') + IFF(LVIEWSGENER, FORVIEW('', '', PERMISSVIEWROLE(MACRO(GrantView)), '', ''), '') + IFF(LPROCEDURESGENER, FORPROCEDURE('', '', PERMISSPROCEDUREROLE(MACRO(GrantProcedure)), '', ''), ''), '', '')
{LUSERPERMISSGENER}
@FORUSER('', '', FORTABLE('', '', PERMISSTABLEUSER(MACRO(GrantTable)), '', '') + IFF(LVIEWSGENER, FORVIEW('', '', PERMISSVIEWUSER(MACRO(GrantView)), '', ''), '') + IFF(LPROCEDURESGENER, FORPROCEDURE('', '', PERMISSPROCEDUREUSER(MACRO(GrantProcedure)), '', ''), ''), '', '')
