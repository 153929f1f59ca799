#pragma once

class QPageLayout;
class QPrinter;
class QString;
class QWidget;

// Readies `printer` for a document called `name` on `layout` and lets the
// presenter choose where it goes (a printer, or a PDF file they pick) in a
// dialog titled `dialogTitle`. False when they cancel: nothing is printed.
bool choosePrinter(QPrinter &printer, const QString &name, const QPageLayout &layout, const QString &dialogTitle,
                   QWidget *parent);
