#pragma once

#include <QMessageBox>
#include <QObject>

class QuestionSetDocument;

// Saving, as a conversation with the presenter: whether to save unsaved
// changes, where to save a new set, what to do with texts that cannot be
// saved as they stand, and whether to overwrite a file another program
// changed. Every dialog is a child of the window.
class SaveConversation : public QObject
{
    Q_OBJECT

public:
    SaveConversation(QuestionSetDocument &document, QWidget *window);

    // Asks whether to save unsaved changes; false to stop what was asked.
    bool maybeSave();
    // Saves to the set's own file, asking for one if it has none.
    bool save();
    bool saveTo(const QString &path);
    void chooseFileToSaveAs();

Q_SIGNALS:
    void saved(const QString &path);
    // The presenter kept the texts that cannot be saved: the first is `slot`.
    void unwritableKept(int slot);

private:
    QuestionSetDocument &m_document;
    QWidget *m_window;
};

// A message with one button. File names are shown as typed, never read as markup.
void tell(QWidget *parent, QMessageBox::Icon icon, const char *name, const QString &title, const QString &text);
