#pragma once

// Typing into a line edit as the user does: the field focused, its text
// replaced (or deleted), and Return to end the edit.

#include <QLineEdit>
#include <QTest>

namespace LineEditInput {

inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace LineEditInput
