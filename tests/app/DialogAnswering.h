#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

/// Shows `dialog` (one of the program's file dialogs) and, once it is up, hands the Qt dialog to
/// `answer`, which ends it. Returns what the dialog's Execute returned.
template <typename Dialog>
bool ExecuteAnswering(Dialog& dialog, std::function<void(QFileDialog*)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        answer(shown);
    });
    return dialog.Execute(nullptr);
}
