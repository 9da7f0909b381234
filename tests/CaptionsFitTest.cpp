// Every caption shows whole at its control's laid-out size, in the face the
// program sets for the whole application: a label cut at the edge
// ("Copyright (C) 2026 orvane d") is a text too long for its place.

#include "about/FrmAbout.h"
#include "bookmarks/FrmList.h"
#include "bookmarks/FrmUrl.h"
#include "handset/FrmMain.h"
#include "platform/JapaneseFont.h"
#include "support/GuiTest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <algorithm>

using orvane::test::Sandbox;

namespace {

// The width a button leaves for its caption, as its style lays it out.
int captionRoom(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    return button->style()->subElementRect(contents, &option, button).width();
}

struct Caption {
    QString control; // "Window/Name"
    QString text;
    int needs; // pixels
    int room;

    bool fits() const { return needs <= room; }
    QString describe() const
    {
        return QStringLiteral("%1: \"%2\" (needs %3 px, has %4)").arg(control, text).arg(needs).arg(room);
    }
};

// Every caption of window, one per line of text.
QList<Caption> captionsOf(QWidget* window)
{
    QList<Caption> captions;
    const auto add = [&](QWidget* control, const QString& text, int room) {
        captions.append({window->objectName() + QLatin1Char('/') + control->objectName(), text,
            control->fontMetrics().horizontalAdvance(text), room});
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->wordWrap())
            continue;
        const int room = label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            add(label, line, room);
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty())
            add(button, button->text(), captionRoom(button));
    }
    return captions;
}

} // namespace

class CaptionsFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyWindowShowsItsCaptionsWhole();
};

void CaptionsFitTest::everyWindowShowsItsCaptionsWhole()
{
    // Measured in the wrong face, the sums say nothing.
    QVERIFY2(!orvane::japanesefont::gothicFamily().isEmpty(), "no Japanese gothic face installed");
    QCOMPARE(QApplication::font().family(), orvane::japanesefont::gothicFamily());

    Sandbox sandbox;
    FrmMain main;
    main.show();
    QList<Caption> captions;
    // The keypad's label names the model, so each model counts on its own.
    for (void (FrmMain::*size)() : {&FrmMain::DFSize, &FrmMain::PSize, &FrmMain::NSize}) {
        (main.*size)();
        captions << captionsOf(&main);
    }
    FrmAbout* about = FrmAbout::open(&main);
    captions << captionsOf(about);
    FrmList* list = main.openList();
    captions << captionsOf(list);
    list->CmdAdd->click();
    FrmUrl* entry = FrmUrl::instance();
    QVERIFY(entry);
    captions << captionsOf(entry);

    QStringList cut;
    for (const Caption& caption : captions) {
        if (!caption.fits())
            cut << caption.describe();
    }
    cut.removeDuplicates();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    // The walk found the windows' captions, the longest fixed ones among them.
    const auto found = [&](const QString& text) {
        return std::any_of(captions.cbegin(), captions.cend(), [&](const Caption& c) { return c.text == text; });
    };
    QVERIFY(found(QStringLiteral("D501i/F501i")));
    QVERIFY(found(QStringLiteral("ｱﾄﾞﾊﾞｲｽが非常に助かりました")));

    entry->close();
    list->close();
    about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ORVANE_GUI_TEST_MAIN(CaptionsFitTest)
#include "CaptionsFitTest.moc"
