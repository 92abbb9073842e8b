#pragma once
// The settings the drawing context reads.  The shell fills the process-wide
// instance from the printer and the user's settings; until then it holds the
// values the program uses when no printer can be read.

// Page size in 1/100 inch when no usable printer exists.
inline constexpr int DefaultPageWidth = 750;
inline constexpr int DefaultPageHeight = 1000;

struct TDiagramSettings
{
    // The printer page in 1/100 inch (the diagram's logical units).
    int PageWidth = DefaultPageWidth;
    int PageHeight = DefaultPageHeight;
    // "pagevisible": page boundaries as dotted lines and page labels.
    bool PageVisible = true;
};

// The process-wide settings the shell fills; contexts read them unless they
// were given their own.
TDiagramSettings &DiagramSettings();
