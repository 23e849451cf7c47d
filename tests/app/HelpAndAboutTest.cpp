#include "FormDoubles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

namespace {

const char* const expectedHelpLines[] = {
    "   This Program change files from \"UNIX",
    "style\" to \"WINDOWS style\" and from \"WINDOWS",
    "style\" to \"UNIX style\". Search for Files is",
    "done Recursively.",
    "",
    "  In Windows Text Files, at END of the Line,",
    "are two characters :",
    " \"CR\"  =  C(arriage)R(eturn)",
    " \"LF\"  =  L(ine)F(eed)",
    "",
    "  In UNIX, only \"LF\" is used, not \"CR\".",
    "",
    "--------------------------------------------",
    "                 ATTENTION !",
    "--------------------------------------------",
    " Use Program ONLY with TEXT Type of Files,",
    "   NOT with Executable or Archive files !",
    "--------------------------------------------",
    "   Run this Program from Explorer, from",
    " \"Right-Click\" Menu on a Folder, and choose",
    "       \"Ostrel  Eolvert\"",
    "--------------------------------------------",
    " ",
};

TEST_F(FormTest, HelpShowsTheHelpPageWithItsText) {
    Open();
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        Choose("Help1");
        EXPECT_EQ(CurrentPage(), "TabSheet3");
    }

    const QStringList lines = Find<QPlainTextEdit>("Memo1")->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), std::size(expectedHelpLines));
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), expectedHelpLines[i]) << "line " << i + 1;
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
