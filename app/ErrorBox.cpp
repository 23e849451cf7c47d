/*
 * Reports an error through QMessageBox::critical with a single OK button.
 */
#include "app/ErrorBox.h"

#include <QMessageBox>

void TErrorBox::Show(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox::critical(owner, caption, text, QMessageBox::Ok);
}
