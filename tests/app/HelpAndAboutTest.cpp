#include "FormDoubles.h"
#include "app/HelpText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

TEST_F(FormTest, HelpShowsTheHelpPageWithItsTextWholeAndUnchangeable) {
    Open();
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        Choose("Help1");
        EXPECT_EQ(CurrentPage(), "TabSheet3");
    }

    auto* memo = Find<QPlainTextEdit>("Memo1");
    EXPECT_EQ(memo->toPlainText(), HelpText());
    // The text is laid out line for line as written: no line is wrapped, none is cut off.
    EXPECT_EQ(memo->document()->lineCount(), memo->document()->blockCount());
    QTest::keyClicks(memo, "typed");
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_EQ(memo->toPlainText(), HelpText()) << "the help text is only to be read";
}

// Stands in for the desktop's web browser.
class TBrowser : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened.push_back(url); }
};

TEST_F(FormTest, LogoItsFrameAndAddressOpenTheWebPage) {
    TBrowser browser;
    QDesktopServices::setUrlHandler("https", &browser, "Open");
    Open();
    Choose("Help1");

    Click(Find<QWidget>("Panel8"), {1, 1});
    Click(Find<QWidget>("Ostrel_Image"));
    Click(Find<QWidget>("Panel12"));
    QDesktopServices::unsetUrlHandler("https");

    EXPECT_EQ(browser.Opened, std::vector<QUrl>(3, QUrl("https://eolvert.example/")));
}

TEST_F(FormTest, ExitEndsTheProgramWithoutClosingTheWindow) {
    Open();
    QTimer::singleShot(0, form.get(), [this] { Choose("Exit1"); });
    // Should the program not end, the test fails instead of hanging.
    QTimer::singleShot(5000, form.get(), [] { QCoreApplication::exit(1); });

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(form->isVisible()) << "the close query must not run";
}

} // namespace

#include "HelpAndAboutTest.moc"
