/*
 * Sets the document's name and page layout before the dialog is made, so that the presenter's
 * choices there come last.
 */
#include "ui/printing.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>

bool choosePrinter(QPrinter &printer, const QString &name, const QPageLayout &layout, const QString &dialogTitle,
                   QWidget *parent)
{
    printer.setDocName(name);
    printer.setPageLayout(layout);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(dialogTitle);
    return dialog.exec() == QDialog::Accepted;
}
