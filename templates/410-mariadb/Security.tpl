{LROLEGENER}
@FORROLE('', '', IFF(LROLE, 'CREATE ROLE ' + SQLNAME(ROLENAME, '`') + ';' + CR, ''), '', '')
@FORUSER('', '', IFF(LUSER, 'CREATE USER ' + SQLNAME(USERNAME, '`') + ' ACCOUNT LOCK;' + CR, ''), '', '')
{LUSERTOROLEGENER}
@FORROLE('', '', FORUSER('', '', USERROLEUSER('GRANT ' + SQLNAME(ROLENAME, '`') + ' TO ' + SQLNAME(USERNAME, '`') + ';' + CR), '', ''), '', '')
{LROLEPERMISSGENER}
@FORROLE('', '', FORTABLE('', '', PERMISSTABLEROLE(MACRO(GrantTable)), '', '') + FORVIEW('', '', PERMISSVIEWROLE(MACRO(GrantView)), '', '') + FORPROCEDURE('', '', PERMISSPROCEDUREROLE(MACRO(GrantProcedure)), '', ''), '', '')
{LUSERPERMISSGENER}
@FORUSER('', '', FORTABLE('', '', PERMISSTABLEUSER(MACRO(GrantTable)), '', '') + FORVIEW('', '', PERMISSVIEWUSER(MACRO(GrantView)), '', '') + FORPROCEDURE('', '', PERMISSPROCEDUREUSER(MACRO(GrantProcedure)), '', ''), '', '')
