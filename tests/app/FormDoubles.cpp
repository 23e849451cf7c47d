#include "FormDoubles.h"

#include "app/CommandLine.h"
#include "app/Panel.h"
#include "app/PathShortening.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

void TRecordingErrorBox::Show(QWidget* owner, const QString& caption, const QString& text) {
    Reports.push_back({caption, text});
    if (!ShowsTheBox)
        return;
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QCoreApplication::processEvents();
        box->close();
    });
    TErrorBox::Show(owner, caption, text);
}

bool TScriptedSaveDialog::Execute(QWidget*) {
    ++Executions;
    if (!Answer)
        return false;
    FileName = *Answer;
    return true;
}

bool TScriptedBrowseDirectoryDlg::Execute(QWidget*) {
    OpenedAt.push_back(Selection);
    if (!Answer)
        return false;
    Selection = *Answer;
    return true;
}

void FormTest::Open(const std::vector<std::string>& arguments) {
    std::vector<std::string> commandLine{"eolvert"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    SetCommandLine(commandLine);

    TFormDialogs dialogs;
    auto recordingErrorBox = std::make_unique<TRecordingErrorBox>();
    auto scriptedSaveDialog = std::make_unique<TScriptedSaveDialog>();
    auto scriptedBrowseDialog = std::make_unique<TScriptedBrowseDirectoryDlg>();
    errorBox = recordingErrorBox.get();
    saveDialog = scriptedSaveDialog.get();
    browseDialog = scriptedBrowseDialog.get();
    dialogs.ErrorBox = std::move(recordingErrorBox);
    dialogs.SaveDialog = std::move(scriptedSaveDialog);
    dialogs.dfsBrowseDirectoryDlg = std::move(scriptedBrowseDialog);
    // A window opening under the pointer shows the hint there; start with the pointer off it.
    QCursor::setPos(0, 0);
    QCoreApplication::processEvents();
    form = std::make_unique<T_MainForm>(std::move(dialogs));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void FormTest::Click(QWidget* widget, QPoint place) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, place);
}

void FormTest::PointAt(QWidget* widget, QPoint place) {
    MovePointerTo(widget, place);
    LetIdle();
}

void FormTest::MovePointerTo(QWidget* widget, QPoint place) {
    // The platform moves its pointer: the window under it is entered first, then the move
    // reaches the widgets, as a real pointer does.
    QCursor::setPos(widget->mapToGlobal(place.isNull() ? widget->rect().center() : place));
    QCoreApplication::processEvents();
}

void FormTest::LetIdle() {
    // An event loop that runs until what waits has been handled: it is about to wait for more,
    // which is the program's idle moment, at least once.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

void FormTest::Choose(const char* name) {
    QAction* item = Find<QAction>(name);
    ASSERT_NE(item, nullptr);
    item->trigger();
}

void FormTest::Start() {
    QAbstractButton* start = Find<QAbstractButton>("Start_SB");
    ASSERT_NE(start, nullptr);
    start->click();
}

void FormTest::WhenPumped(std::function<bool()> ready, std::function<void()> action) {
    // A pump handles the events that wait when it begins; one posted meanwhile waits for the
    // next pump, so the check looks again at every pump until it holds.
    QMetaObject::invokeMethod(
        form.get(),
        [this, ready, action] {
            if (ready())
                action();
            else
                WhenPumped(ready, action);
        },
        Qt::QueuedConnection);
}

std::string FormTest::Caption(const char* name) {
    return Find<TPanel>(name)->Caption().toStdString();
}

std::string FormTest::Text(const char* name) {
    return Find<QLabel>(name)->text().toStdString();
}

std::string FormTest::Shortened(const char* name, const std::string& path) {
    const QLabel* label = Find<QLabel>(name);
    return MinimizeName(DisplayPath(path), label->fontMetrics(), label->contentsRect().width())
        .toStdString();
}

std::string FormTest::CurrentPage() {
    return Find<QTabWidget>("PageControl")->currentWidget()->objectName().toStdString();
}
