<!DOCTYPE html>
<html lang="cs">
<head>
<meta charset="utf-8">
<title>%HTMLSTR(MODELNAME)%</title>
</head>
<body>
<h1>Datový model %HTMLSTR(MODELNAME)%</h1>
<p>Projekt: %HTMLSTR(PROJECTNAME)%, autor: %HTMLSTR(AUTHORNAME)%, verze: %HTMLSTR(VERSION)%</p>
@FORTABLE('', '', TEMPLATE(HtmlReportTable), '', '')
</body>
</html>
