/*
 * Leads the user through saving: it calls the document's save(), turns the outcomes that need an
 * answer into questions, and tries again when the answer allows it. maybeSave() asks first and
 * hands over to save(), which goes to saveTo() with the set's own path, or through
 * chooseFileToSaveAs() when there is none. saveTo() and chooseFileToSaveAs() can call each other,
 * as a refused file leads to another name and that name to a new attempt. The dialogs block, so a
 * caller goes on only once the conversation is over.
 */
#include "edit/saveconversation.h"

#include "edit/editornotes.h"
#include "edit/questionsetdocument.h"
#include "review/questioncheck.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

void tell(QWidget *parent, QMessageBox::Icon icon, const char *name, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QLatin1String(name));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

SaveConversation::SaveConversation(QuestionSetDocument &document, QWidget *window)
    : QObject(window)
    , m_document(document)
    , m_window(window)
{
}

// The result of save() is passed on, so a cancelled file dialog or a failed save gives false too;
// the caller must stop on false, or unsaved edits could be lost.
bool SaveConversation::maybeSave()
{
    if (!m_document.isModified())
        return true;
    const QString path = m_document.path();
    const QString name = path.isEmpty() ? QStringLiteral("the new question set") : QFileInfo(path).fileName();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved changes"),
                    QStringLiteral("Save the changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window);
    box.setObjectName(QStringLiteral("unsavedChanges"));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("Your changes are lost if you do not save them."));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool SaveConversation::save()
{
    if (m_document.path().isEmpty()) {
        chooseFileToSaveAs();
        // chooseFileToSaveAs() returns nothing, so the result is read from the document. The path
        // is tested as well because a new set without edits is unmodified even after the dialog
        // was cancelled; its path is then still empty.
        return !m_document.isModified() && !m_document.path().isEmpty();
    }
    return saveTo(m_document.path());
}

bool SaveConversation::saveTo(const QString &path)
{
    bool overwrite = false;
    // Each pass is one attempt to save. It ends in a return, except after Overwrite or Replace and
    // Save, which change what the next attempt works with.
    for (;;) {
        const QuestionSetDocument::SaveOutcome outcome = m_document.save(path, overwrite);
        switch (outcome.status) {
        case QuestionSetDocument::SaveStatus::Saved:
            if (!outcome.formatKept) {
                tell(m_window, QMessageBox::Information, "savedAsUtf8", QStringLiteral("Saved as UTF-8"),
                     QStringLiteral("%1 is saved as UTF-8: a text does not fit the encoding the file came in. The "
                                    "game reads it all the same.")
                         .arg(QFileInfo(path).fileName()));
            }
            Q_EMIT saved(path);
            return true;
        case QuestionSetDocument::SaveStatus::ChangedOnDisk: {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Changed on disk"),
                            QStringLiteral("%1 has been changed or removed by another program since it was "
                                           "opened here.")
                                .arg(QFileInfo(path).fileName()),
                            QMessageBox::NoButton, m_window);
            box.setObjectName(QStringLiteral("changedOnDisk"));
            box.setTextFormat(Qt::PlainText);
            box.setInformativeText(QStringLiteral("Overwrite it with the set shown here? Its other changes are then "
                                                  "lost."));
            QPushButton *overwriteButton = box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
            box.addButton(QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            box.exec();
            if (box.clickedButton() != overwriteButton)
                return false;
            // Stays set for the remaining passes, so if the next attempt stops at unwritable
            // texts, the one after their replacement does not ask about the changed file again.
            overwrite = true;
            continue;
        }
        case QuestionSetDocument::SaveStatus::Unwritable: {
            QStringList lines;
            // One text without a replacement is enough to withhold Replace and Save: with three
            // unwritable items of which two have a replacement, the button is not offered.
            bool allReplaceable = true;
            for (const UnwritableItem &item : outcome.unwritable) {
                lines << QStringLiteral("\u2022 %1: %2").arg(placeName(item.slot), unwritableMessage(item));
                allReplaceable = allReplaceable && item.replacement.has_value();
            }
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Cannot save these texts"),
                            QStringLiteral("These texts cannot be saved as they stand; nothing was written."),
                            QMessageBox::NoButton, m_window);
            box.setObjectName(QStringLiteral("unwritable"));
            box.setTextFormat(Qt::PlainText);
            box.setDetailedText(lines.join(u'\n'));
            // The box shows up to six lines and the details hold them all: with eight items, six
            // lines and an ellipsis appear and the details list eight.
            const QString more = lines.size() > 6 ? QStringLiteral("\n\u2026") : QString();
            box.setInformativeText(lines.mid(0, 6).join(u'\n') + more);
            QPushButton *replace = nullptr;
            if (allReplaceable)
                replace = box.addButton(QStringLiteral("Replace and Save"), QMessageBox::AcceptRole);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            // With no replacement offered the button is null, and every way out of the box counts
            // as keeping the texts. front() below needs at least one entry in the list.
            if (!replace || box.clickedButton() != replace) {
                Q_EMIT unwritableKept(outcome.unwritable.front().slot);
                return false;
            }
            // The replacements go into the set itself, as an edit that can be undone, and remain
            // there even if the next attempt fails.
            m_document.applyReplacements(outcome.unwritable);
            continue;
        }
        case QuestionSetDocument::SaveStatus::Failed:
            if (outcome.notAllowed) {
                QMessageBox box(QMessageBox::Warning, QStringLiteral("Not saved"),
                                QStringLiteral("%1.").arg(outcome.error), QMessageBox::NoButton, m_window);
                box.setObjectName(QStringLiteral("notAllowed"));
                box.setTextFormat(Qt::PlainText);
                box.setInformativeText(QStringLiteral("Nothing was written, and your changes are still here. Save "
                                                      "them under another name?"));
                QPushButton *saveAs = box.addButton(QStringLiteral("Save As\u2026"), QMessageBox::AcceptRole);
                box.addButton(QMessageBox::Cancel);
                box.setDefaultButton(saveAs);
                box.exec();
                if (box.clickedButton() != saveAs)
                    return false;
                chooseFileToSaveAs();
                // The answer again comes from the document: true when nothing is left unsaved and
                // its path is not the one just refused.
                return !m_document.isModified() && m_document.path() != path;
            }
            tell(m_window, QMessageBox::Critical, "notSaved", QStringLiteral("Not saved"),
                 QStringLiteral("%1.\n\nThe file on disk is as it was, and your changes are still here: save them "
                                "somewhere else with Save As.")
                     .arg(outcome.error));
            return false;
        }
    }
}

void SaveConversation::chooseFileToSaveAs()
{
    const QString start = m_document.path().isEmpty() ? QDir::current().filePath(QStringLiteral("question-set.txt"))
                                                      : m_document.path();
    const QString path = QFileDialog::getSaveFileName(m_window, QStringLiteral("Save the question set as"), start,
                                                      QStringLiteral("Question sets (*.txt);;All files (*)"));
    if (!path.isEmpty())
        saveTo(path);
}
